// kova-host ui: open an instance's panel, replay a script of user actions,
// then write the saved scene, a dump of the panels and their pictures.
#pragma once

#include <ostream>
#include <string>

namespace simhost {

struct UiOptions {
  std::string input; // a scene (.json) or an object file
  std::string plugin;
  std::string scriptPath;
  std::string objectName;
  std::string savePath;
  std::string dumpPath;
  std::string pngDirectory;
  // The chosen object's Kova starts as newly applied: its saved state is not loaded.
  bool fresh = false;
  std::string contentDir; // LightWave's content directory, for a .lws scene's objects
};

// Throws std::runtime_error with one message naming the file and the place
// (for a script: the line); nothing is written then.
void runUi(const UiOptions &options);

// Reads every line of the script without opening a panel; says how many
// actions it holds, or throws ScriptError with a line for each that does not
// parse.
void checkUiScript(const std::string &scriptPath, std::ostream &out);

} // namespace simhost
