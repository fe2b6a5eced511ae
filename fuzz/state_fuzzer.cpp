// Feeds arbitrary bytes to the scene-block loader: as JSON, as a saved state,
// loaded into an instance of the plug-in's handler, then saved again.
//
// Beyond crashes, leaks and undefined behaviour, three properties must hold
// for whatever loads: the saved block can be written out as JSON and read
// back; loading it and saving again gives the same block; and a copy of the
// instance saves the same block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "host.h"
#include "host/activation.h"
#include "host/callbacks.h"
#include "io/state_store.h"
#include "services/handles.h"

namespace {

using nlohmann::json;

// A scene with an object carrying morph and weight maps, a driver null and a
// light, and the handler activated against it; made once.
struct FuzzScene {
  FuzzScene() {
    host.messages().echo = false;
    simhost::Item &face = host.scene().addItem(simhost::ItemKind::Object, "face");
    face.mesh = std::make_shared<simhost::Mesh>();
    face.mesh->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float offset[3] = {0.0f, 0.5f, 0.0f};
    const float weight[1] = {1.0f};
    face.mesh->addMap(simhost::mapType("MORF"), "smile", 3).set(1, offset);
    face.mesh->addMap(simhost::mapType("WGHT"), "wA", 1).set(2, weight);
    face.mesh->addMap(simhost::mapType("WGHT"), "wB", 1).set(0, weight);
    host.scene().addItem(simhost::ItemKind::Object, "driver");
    host.scene().addItem(simhost::ItemKind::Light, "lamp");
    object = simhost::toItemId(host.scene().idOf(face));
    LWInstanceFuncs inst{};
    LWItemFuncs item{};
    LWRenderFuncs rend{};
    LWDisplacementHandler handler{&inst, &item, &rend, nullptr, nullptr};
    if (activateHandler(LWDISPLACEMENT_VERSION, simhost::Host::globalFunc, &handler, nullptr) !=
        AFUNC_OK)
      std::abort();
  }

  simhost::Host host;
  LWItemID object = nullptr;
};

// An instance on the scene's object, destroyed with the holder.
struct Instance {
  explicit Instance(FuzzScene &scene) : handle(kovaCreate(nullptr, scene.object, nullptr)) {
    if (!handle)
      std::abort();
  }
  ~Instance() { kovaDestroy(handle); }
  Instance(const Instance &) = delete;
  Instance &operator=(const Instance &) = delete;

  json save() const {
    simhost::StateWriter writer;
    kovaSave(handle, writer.saveState());
    return writer.items();
  }

  LWInstance handle;
};

void require(bool holds, const char *what, const json &block) {
  if (holds)
    return;
  std::fprintf(stderr, "state_fuzzer: %s\nblock: %s\n", what, block.dump().c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static FuzzScene scene;
  scene.host.messages().clear();
  json state = json::parse(data, data + size, nullptr, false);
  if (state.is_discarded())
    return 0;
  std::unique_ptr<simhost::StateReader> reader;
  try {
    reader = std::make_unique<simhost::StateReader>(state);
  } catch (const std::runtime_error &) {
    return 0; // malformed states are refused before any plug-in sees them
  }

  Instance loaded(scene);
  kovaLoad(loaded.handle, reader->loadState());
  json block = loaded.save();

  json written = json::parse(block.dump());
  simhost::StateReader again(written);
  Instance reloaded(scene);
  kovaLoad(reloaded.handle, again.loadState());
  require(again.atEnd() && !again.failed(), "a saved block does not read back cleanly", block);
  require(reloaded.save() == block, "loading a saved block and saving it changes it", block);

  Instance copy(scene);
  kovaCopy(copy.handle, loaded.handle);
  require(copy.save() == block, "a copy saves another block than its source", block);
  return 0;
}
