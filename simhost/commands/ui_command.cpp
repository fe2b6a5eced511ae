#include "commands/ui_command.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/scene_displacements.h"
#include "commands/scene_writer.h"
#include "commands/ui_script.h"
#include "host.h"
#include "io/atomic_file.h"
#include "io/scene_source.h"
#include "panels/panel_dump.h"
#include "panels/panel_image.h"
#include "plugin/displacement_server.h"
#include "plugin/frame_loop.h"

namespace simhost {

namespace {

namespace fs = std::filesystem;

std::string readScript(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error(path + ": cannot read the script");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

AppliedDisplacement &applyAndChoose(Host &host, DisplacementServer &server, const SceneFile &scene,
                                    const UiOptions &options) {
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
void forgetChosenState(SceneFile &scene, const std::string &server, const UiOptions &options) {
  for (DisplacedObject &displaced : scene.displaced)
    if (displaced.server == server &&
        (options.objectName.empty() || displaced.object->name == options.objectName)) {
      displaced.state = nullptr;
      return;
    }
}

// A file name from a panel title: letters, digits, '-' and '_' only, so a
// title (which may come from a scene) cannot point anywhere else.
std::string pngName(int index, const std::string &title) {
  std::string name = std::to_string(index) + "-";
  for (char c : title.substr(0, 60))
    name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  return name + ".png";
}

void writePngs(const std::string &directory, Host &host) {
  fs::create_directories(directory);
  int index = 1;
  struct Fonts {
    ~Fonts() { releasePanelFonts(); }
  } fonts;
  for (PanelRecord *panel : host.panels().openPanels())
    writePanelPng((fs::path(directory) / pngName(index++, panel->title)).string(), host, *panel);
}

void writeText(const std::string &path, const std::string &text) {
  AtomicFile file(path);
  file.write(text);
  file.commit();
}

} // namespace

void runUi(const UiOptions &options) {
  std::string script = readScript(options.scriptPath);
  Host host;
  host.messages().echo = false;
  SceneFile scene = openSceneOrObject(options.input, host.scene(), -1);
  DisplacementServer server(host, options.plugin);
  if (options.fresh)
    forgetChosenState(scene, server.name(), options);
  AppliedDisplacement &applied = applyAndChoose(host, server, scene, options);
  if (!server.interfaceRecord().options)
    throw std::runtime_error(options.plugin + ": the module offers no panel");
  server.interfaceRecord().options(applied.instance);

  UserActions actions(host, [&](int frame) { deformFrame(host, applied, frame); });
  runScript(script, options.scriptPath, actions, host);

  nlohmann::json saved;
  if (!options.savePath.empty())
    saved = sceneWithSavedStates(scene, host);
  std::string dump;
  if (!options.dumpPath.empty())
    dump = dumpPanels(host, actions.focusedOrNull()).dump(2) + "\n";
  if (!options.pngDirectory.empty())
    writePngs(options.pngDirectory, host);
  if (!options.dumpPath.empty())
    writeText(options.dumpPath, dump);
  if (!options.savePath.empty())
    writeSceneFile(options.savePath, saved);
}

} // namespace simhost
