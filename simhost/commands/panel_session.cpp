#include "commands/panel_session.h"

#include <stdexcept>

#include "commands/scene_displacements.h"
#include "io/scene_source.h"
#include "plugin/frame_loop.h"

namespace simhost {

namespace {

AppliedDisplacement &applyAndChoose(Host &host, DisplacementServer &server, const SceneFile &scene,
                                    const PanelSessionOptions &options) {
  for (AppliedDisplacement *applied : applySceneDisplacements(host, server, scene))
    if (options.objectName.empty() || applied->object->name == options.objectName)
      return *applied;
  if (!options.objectName.empty())
    throw std::runtime_error(options.input + ": --object \"" + options.objectName +
                             "\": no object of that name carries the Kova displacement");
  throw std::runtime_error(options.input + ": no object carries the Kova displacement");
}

// --fresh: the object whose panel opens starts as newly applied, so its
// saved state is dropped before the scene's displacements are applied.
// A LightWave scene's object without the displacement gets a fresh one, as
// when the artist adds it in the host: the chosen object, else the first
// with a mesh.
void addFreshToLws(SceneFile &scene, const Scene &items, const std::string &server,
                   const PanelSessionOptions &options) {
  if (!scene.lws)
    return;
  for (const auto &object : items.items(ItemKind::Object)) {
    bool chosen =
        options.objectName.empty() ? object->mesh != nullptr : object->name == options.objectName;
    if (chosen) {
      scene.displaced.push_back({object.get(), server, nullptr, std::nullopt, 0});
      return;
    }
  }
}

void forgetChosenState(SceneFile &scene, const Scene &items, const std::string &server,
                       const PanelSessionOptions &options) {
  for (DisplacedObject &displaced : scene.displaced)
    if (displaced.server == server &&
        (options.objectName.empty() || displaced.object->name == options.objectName)) {
      displaced.state = nullptr;
      displaced.asciiState.reset();
      return;
    }
  addFreshToLws(scene, items, server, options);
}

} // namespace

PanelSession::PanelSession(const PanelSessionOptions &options) {
  host_.messages().echo = false;
  scene_ = openSceneOrObject(options.input, host_.scene(), -1, options.contentDir);
  server_ = std::make_unique<DisplacementServer>(host_, options.plugin);
  if (options.fresh)
    forgetChosenState(scene_, host_.scene(), server_->name(), options);
  applied_ = &applyAndChoose(host_, *server_, scene_, options);
  if (!server_->interfaceRecord().options)
    throw std::runtime_error(options.plugin + ": the module offers no panel");
  server_->interfaceRecord().options(applied_->instance);
  frame_ = host_.scene().firstFrame;
  actions_ = std::make_unique<UserActions>(host_, [this](int frame) {
    frame_ = frame;
    points_ = deformFrame(host_, *applied_, frame);
    pointsCurrent_ = true;
  });
}

PanelSession::InstancesFirst::~InstancesFirst() {
  while (!host.displacements().empty())
    host.removeDisplacement(*host.displacements().back());
}

const std::vector<Point> &PanelSession::deformedPoints() {
  if (!pointsCurrent_) {
    points_ = deformFrame(host_, *applied_, frame_);
    pointsCurrent_ = true;
  }
  return points_;
}

} // namespace simhost
