// Feeds arbitrary bytes to the plug-in as a block in the host's ASCII state
// encoding, as a LightWave scene holds it between Plugin and EndPlugin.
//
// Beyond crashes, leaks and undefined behaviour: whatever loads saves a block
// that loads again and saves the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "host/activation.h"
#include "host/callbacks.h"
#include "io/lws_state_reader.h"
#include "io/lws_state_writer.h"
#include "services/handles.h"

namespace {

struct FuzzScene {
  FuzzScene() {
    host.messages().echo = false;
    simhost::Item &face = host.scene().addItem(simhost::ItemKind::Object, "face");
    face.mesh = std::make_shared<simhost::Mesh>();
    face.mesh->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float offset[3] = {0.0f, 0.5f, 0.0f};
    face.mesh->addMap(simhost::mapType("MORF"), "smile", 3).set(1, offset);
    host.scene().addItem(simhost::ItemKind::Object, "driver");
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

std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size())
    lines.push_back(text.substr(start));
  return lines;
}

// Loads the lines into a new instance; answers its ASCII save, or nothing
// when the block is refused or the save cannot be written as text.
bool loadAndSave(FuzzScene &scene, const std::vector<std::string> &lines, std::string &saved) {
  std::unique_ptr<simhost::AsciiStateReader> reader;
  try {
    reader = std::make_unique<simhost::AsciiStateReader>(lines);
  } catch (const simhost::AsciiStateError &) {
    return false;
  }
  LWInstance instance = kovaCreate(nullptr, scene.object, nullptr);
  if (!instance)
    std::abort();
  kovaLoad(instance, reader->loadState());
  simhost::AsciiStateWriter writer;
  kovaSave(instance, writer.saveState());
  kovaDestroy(instance);
  saved = writer.text();
  return !writer.failed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static FuzzScene scene;
  scene.host.messages().clear();
  std::string first, second;
  if (!loadAndSave(scene, linesOf(std::string(reinterpret_cast<const char *>(data), size)), first))
    return 0;
  if (!loadAndSave(scene, linesOf(first), second) || second != first) {
    std::fprintf(stderr, "lws_state_fuzzer: a saved block does not load back the same\n%s",
                 first.c_str());
    std::abort();
  }
  return 0;
}
