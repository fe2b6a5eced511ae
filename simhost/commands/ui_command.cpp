// kova-host ui: an instance's panel opened, a script of user actions replayed, and the scene, the
// dump and the panel images written.
#include "commands/ui_command.h"

#include <filesystem>
#include <fstream>

#include "commands/output_checks.h"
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

// Read in pieces, each line held to scriptLineLimit: a script with no end
// of line (/dev/zero, a binary file named by mistake) stops at once with the
// line named instead of filling the memory.
std::string readScript(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error(path + ": cannot read the script");
  std::string text;
  std::size_t lineStart = 0;
  int line = 1;
  auto checkLine = [&](std::size_t end) {
    if (end - lineStart > scriptLineLimit)
      throw ScriptError(path + ":" + std::to_string(line) + ": the line is longer than " +
                        std::to_string(scriptLineLimit) + " bytes");
  };
  char piece[65536];
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    std::size_t from = text.size();
    text.append(piece, std::size_t(in.gcount()));
    for (std::size_t i = from; i < text.size(); ++i)
      if (text[i] == '\n') {
        checkLine(i);
        lineStart = i + 1;
        ++line;
      }
    checkLine(text.size());
  }
  if (in.bad())
    throw std::runtime_error(path + ": cannot read the script");
  return text;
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

// Checked once the scene has named its objects: an output over any of the
// inputs would leave the user with a panel dump where the scene was.
void checkUiOutputs(const UiOptions &options, const SceneFile &scene) {
  std::vector<PlannedOutput> outputs;
  if (!options.savePath.empty())
    outputs.push_back({"--save", options.savePath});
  if (!options.dumpPath.empty())
    outputs.push_back({"--dump", options.dumpPath});
  if (!options.pngDirectory.empty())
    outputs.push_back({"--png", options.pngDirectory});
  std::vector<std::string> inputs = scene.inputs;
  inputs.push_back(options.plugin);
  inputs.push_back(options.scriptPath);
  checkOutputsDistinct(outputs, inputs);
}

} // namespace

void checkUiScript(const std::string &scriptPath, std::ostream &out) {
  std::size_t actions = parseScript(readScript(scriptPath), scriptPath).size();
  out << scriptPath << ": " << actions << (actions == 1 ? " action" : " actions")
      << ", every line reads" << std::endl;
}

void runUi(const UiOptions &options) {
  std::string script = readScript(options.scriptPath);
  PanelSession session(
      {options.input, options.plugin, options.objectName, options.fresh, options.contentDir});
  checkUiOutputs(options, session.scene());
  Host &host = session.host();
  UserActions &actions = session.actions();
  runScript(script, options.scriptPath, actions, host);

  SavedScene saved;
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
