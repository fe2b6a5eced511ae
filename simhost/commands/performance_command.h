// kova-host lipsync and kova-host capture: bring a performance (a lip-sync
// track, a face-capture take, a glTF weights animation) into a scene's Kova
// and save the scene.
#pragma once

#include <ostream>
#include <string>

#include "performance/performance_import.h"

namespace simhost {

struct PerformanceCommandOptions {
  std::string scene;
  std::string objectName;
  std::string savePath;
  std::string plugin;
  std::string contentDir;
};

struct LipsyncCommand {
  PerformanceCommandOptions common;
  LipsyncImportOptions import;
};

struct CaptureCommand {
  PerformanceCommandOptions common;
  CaptureImportOptions import;
};

// Runs the import and writes the scene; notices go to `log`. Throws
// std::runtime_error with one message, and then writes nothing.
void runLipsyncCommand(const LipsyncCommand &lipsync, std::ostream &out, std::ostream &log);
void runCaptureCommand(const CaptureCommand &capture, std::ostream &out, std::ostream &log);

} // namespace simhost
