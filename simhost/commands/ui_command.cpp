#include "commands/ui_command.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/panel_session.h"
#include "commands/scene_writer.h"
#include "commands/ui_script.h"
#include "host.h"
#include "io/atomic_file.h"
#include "panels/panel_dump.h"
#include "panels/panel_image.h"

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
  PanelSession session({options.input, options.plugin, options.objectName, options.fresh});
  Host &host = session.host();
  UserActions &actions = session.actions();
  runScript(script, options.scriptPath, actions, host);

  nlohmann::json saved;
  if (!options.savePath.empty())
    saved = sceneWithSavedStates(session.scene(), host);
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
