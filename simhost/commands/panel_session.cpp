// An instance's panel opened as the host opens it, with the user-action layer ready to drive it.
#include "commands/panel_session.h"

#include <algorithm>
#include <stdexcept>

#include "commands/instance_state.h"
#include "commands/scene_displacements.h"
#include "commands/shown_windows.h"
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

// The name of the tab the panel shows, or "" without a tab row.
std::string shownTab(const PanelRecord &panel) {
  for (const auto &control : panel.controls)
    if (control->kindId == ControlKind::TabChoiceControl && !control->hidden) {
      std::vector<std::string> items = choiceItems(*control);
      if (control->intValue >= 0 && std::size_t(control->intValue) < items.size())
        return items[std::size_t(control->intValue)];
    }
  return "";
}

Item *objectNamed(const Scene &items, const std::string &name) {
  for (const auto &object : items.items(ItemKind::Object))
    if (object->name == name)
      return object.get();
  return nullptr;
}

// A JSON scene's item that now carries the displacement says so, so that
// a save writes its block where a load finds it again.
void markDocumentDisplaced(nlohmann::json &document, const std::string &name,
                           const std::string &server) {
  if (!document.is_object() || !document.contains("items") || !document["items"].is_array())
    return;
  for (nlohmann::json &item : document["items"])
    if (item.is_object() && item.value("name", std::string()) == name &&
        !item.contains("displacement"))
      item["displacement"] = {{"server", server}, {"state", nullptr}};
}

bool carriesNone(const SceneFile &scene, const std::string &server) {
  return std::none_of(scene.displaced.begin(), scene.displaced.end(),
                      [&](const DisplacedObject &displaced) { return displaced.server == server; });
}

// The object Kova goes on when the scene carries it nowhere: the one named,
// else the first with points.
Item *bareSceneChoice(const Scene &items, const PanelSessionOptions &options) {
  for (const auto &object : items.items(ItemKind::Object)) {
    bool deformable = object->mesh && !object->mesh->points.empty();
    if (options.objectName.empty() ? deformable : object->name == options.objectName)
      return object.get();
  }
  return nullptr;
}

void forgetDocumentState(nlohmann::json &document, const std::string &name) {
  if (!document.is_object() || !document.contains("items") || !document["items"].is_array())
    return;
  for (nlohmann::json &item : document["items"]) {
    bool named = item.is_object() && item.contains("name") && item["name"] == name;
    if (named && item.contains("displacement") && item["displacement"].is_object() &&
        item["displacement"].contains("state"))
      item["displacement"]["state"] = nullptr;
  }
}

// Once the instances have loaded their blocks, the scene keeps no copy of
// them: a save writes each instance's block anew, and a baked scene's
// block read as JSON takes some twenty times its text.
void forgetLoadedStates(SceneFile &scene, const Host &host) {
  for (const auto &applied : host.displacements())
    for (DisplacedObject &displaced : scene.displaced)
      if (displaced.object == applied->object && !displaced.state.is_null()) {
        displaced.state = nullptr;
        forgetDocumentState(scene.document, applied->object->name);
      }
}

} // namespace

PanelSession::PanelSession(const PanelSessionOptions &options) {
  host_.messages().echo = false;
  scene_ = openSceneOrObject(options.input, host_.scene(), -1, options.contentDir);
  server_ = std::make_unique<DisplacementServer>(host_, options.plugin);
  if (options.fresh)
    forgetChosenState(scene_, host_.scene(), server_->name(), options);
  if (options.applyWhenNone && carriesNone(scene_, server_->name()))
    if (Item *object = bareSceneChoice(host_.scene(), options)) {
      scene_.displaced.push_back({object, server_->name(), nullptr, std::nullopt, 0});
      markDocumentDisplaced(scene_.document, object->name, server_->name());
      appliedToBareScene_ = true;
    }
  applied_ = &applyAndChoose(host_, *server_, scene_, options);
  forgetLoadedStates(scene_, host_);
  if (!server_->interfaceRecord().options)
    throw std::runtime_error(options.plugin + ": the module offers no panel");
  openPanel();
  frame_ = host_.scene().firstFrame;
  actions_ = std::make_unique<UserActions>(host_, [this](int frame) {
    frame_ = frame;
    deform(frame);
    pointsCurrent_ = true;
  });
}

void PanelSession::openPanel() {
  if (mainPanelOpen())
    return;
  server_->interfaceRecord().options(applied_->instance);
  mainPanel_ = host_.panels().newestOpen();
}

bool PanelSession::mainPanelOpen() {
  return mainPanel_ && host_.panels().isLive(mainPanel_) && mainPanel_->open;
}

nlohmann::json PanelSession::savedState() const {
  ++saves_;
  return saveInstanceState(*applied_);
}

// As a host reverting the scene: the instance goes with its windows, a new
// one is made for the object and loads the block, its panel opens again.
void PanelSession::restoreState(const nlohmann::json &state) {
  bool wasOpen = mainPanelOpen();
  std::string tab = wasOpen ? shownTab(*mainPanel_) : std::string();
  ShownWindows shown = wasOpen ? readShownWindows(host_, *mainPanel_, *actions_) : ShownWindows{};
  if (wasOpen)
    host_.panels().userClose(mainPanel_);
  Item &object = *applied_->object;
  loop_.reset();
  host_.removeDisplacement(*applied_);
  applied_ = host_.applyDisplacement(*server_, object);
  if (!applied_)
    throw std::runtime_error("the plug-in made no new instance for \"" + object.name + "\"");
  loadInstanceState(*applied_, state, "the undo history");
  forgetPoints();
  if (!wasOpen)
    return;
  openPanel();
  if (!mainPanelOpen())
    return;
  if (!tab.empty()) {
    actions_->focus(mainPanel_->title);
    actions_->switchTab(tab);
  }
  showAgain(shown, *mainPanel_, *actions_);
}

AppliedDisplacement *PanelSession::appliedTo(const Item &object) const {
  for (const auto &applied : host_.displacements())
    if (applied->object == &object)
      return applied.get();
  return nullptr;
}

void PanelSession::switchTo(const std::string &objectName, bool apply) {
  Item *object = objectNamed(host_.scene(), objectName);
  if (!object)
    throw std::invalid_argument("no object of the scene is named \"" + objectName + "\"");
  if (!object->mesh || object->mesh->points.empty())
    throw std::invalid_argument("the object \"" + objectName +
                                "\" has no points for Kova to deform");
  AppliedDisplacement *target = appliedTo(*object);
  if (!target && !apply)
    throw std::invalid_argument("the object \"" + objectName +
                                "\" does not carry Kova: apply Kova to it first");
  if (target == applied_)
    return openPanel();
  if (!target) {
    target = host_.applyDisplacement(*server_, *object);
    if (!target)
      throw std::runtime_error("the plug-in made no new instance for \"" + objectName + "\"");
    scene_.displaced.push_back({object, server_->name(), nullptr, std::nullopt, 0});
    markDocumentDisplaced(scene_.document, objectName, server_->name());
  }
  if (mainPanelOpen())
    host_.panels().userClose(mainPanel_);
  mainPanel_ = nullptr;
  loop_.reset();
  applied_ = target;
  forgetPoints();
  openPanel();
}

// One mesh info lasts from frame to frame, as in kova-host run: the plug-in
// keeps its copy of the maps with it. A restored instance starts a new loop.
void PanelSession::deform(int frame) {
  if (!loop_)
    loop_ = std::make_unique<FrameLoop>(host_, *applied_);
  if (evaluator_)
    evaluator_(*loop_, frame, points_);
  else
    loop_->deform(frame, points_);
  evaluations_.evaluated(frame);
}

const std::vector<Point> &PanelSession::deformedPoints() {
  if (!pointsCurrent_) {
    deform(frame_);
    pointsCurrent_ = true;
  }
  return points_;
}

} // namespace simhost
