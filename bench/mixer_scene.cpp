/*
 * Puts the plug-in's displacement on one object of a simulated host and keeps the pieces alive for
 * a benchmark's loop. The constructor makes the host, then the object, then the server, which is
 * built on the host. load() then applies the displacement and records the instance that
 * openPanel() and applied() work on, so both need a load() before them.
 */
#include "mixer_scene.h"

#include <cstdlib>
#include <stdexcept>

#include "commands/instance_state.h"
#include "scene/envelope_json.h"

namespace bench {

namespace {

// Indices into an item's channels. addNull counts on Y and Z following X, at 1 and 2.
constexpr int positionX = 0;
constexpr int scaleX = 6;

// KOVA_BENCH_PLUGIN names another build of the plug-in to time in place of
// this tree's, so that two builds can be set side by side on the same objects.
const char *pluginPath() {
  // A variable that is set but empty counts as unset, so the path falls back to this tree's build.
  const char *other = std::getenv("KOVA_BENCH_PLUGIN");
  return other && *other ? other : KOVA_PLUGIN_PATH;
}

} // namespace

MixerScene::MixerScene(std::shared_ptr<simhost::Mesh> mesh)
    : host_(std::make_unique<simhost::Host>()) {
  object_ = &host_->scene().addItem(simhost::ItemKind::Object, "Mixer");
  object_->mesh = std::move(mesh);
  server_ = std::make_unique<simhost::DisplacementServer>(*host_, pluginPath());
}

MixerScene::~MixerScene() {
  host_.reset();
  server_.reset();
}

std::uint32_t MixerScene::addNull(const char *name, simhost::Point position, double scale) {
  simhost::Item &item = host_->scene().addItem(simhost::ItemKind::Object, name);
  for (std::size_t axis = 0; axis < 3; ++axis)
    item.channels[positionX + axis]->constant = position[axis];
  item.channels[scaleX]->constant = scale;
  return host_->scene().idOf(item);
}

void MixerScene::animatePositionX(std::uint32_t item, const nlohmann::json &envelope) {
  simhost::Item *found = host_->scene().find(item);
  if (!found)
    throw std::logic_error("no such item");
  found->channels[positionX]->envelope =
      std::make_unique<simhost::Envelope>(simhost::envelopeFromJson(envelope, "bench"));
}

void MixerScene::load(const nlohmann::json &state) {
  // The instance is recorded before the block is read into it. A second call applies another
  // instance and makes that one the current one.
  applied_ = &applyFresh();
  simhost::loadInstanceState(*applied_, state, "bench state");
}

void MixerScene::openPanel() {
  if (!applied_ || !server_->interfaceRecord().options)
    throw std::logic_error("no instance or no panel");
  server_->interfaceRecord().options(applied_->instance);
}

simhost::AppliedDisplacement &MixerScene::applyFresh() {
  simhost::AppliedDisplacement *applied = host_->applyDisplacement(*server_, *object_);
  if (!applied)
    throw std::runtime_error("kova.p declined the object");
  return *applied;
}

// applied_ is not changed here, so this is for instances from applyFresh(), not for the loaded one
// while applied() or openPanel() is still to be used.
void MixerScene::remove(simhost::AppliedDisplacement &applied) {
  host_->removeDisplacement(applied);
}

} // namespace bench
