// Imports a lip-sync track into an instance's sequence and a capture take
// into its mixer slots: the instance's saved block is changed on the host's
// side and loaded back into the plug-in, so that what the scene then saves
// is the plug-in's own block and its panels show the result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/panel_session.h"

namespace simhost {

struct LipsyncImportOptions {
  std::string trackPath;
  std::string mapPath;            // empty: shapes match morphs by name
  std::optional<double> trackFps; // a Moho switch file's frame rate
  double blend = 2.0;             // frames
  double gain = 1.0;
  std::optional<double> startFrame; // default: the scene's first frame
  bool replace = false;
};

struct CaptureImportOptions {
  std::string takePath;
  std::string mapPath;
  std::optional<double> takeFps;    // the CSV timecodes' rate (default 60)
  std::optional<double> startFrame; // default: the scene's first frame
  double tolerance = 0.005;
  bool replace = false;
};

struct ImportSummary {
  std::vector<std::string> notices; // for the user, one line each
  std::string done;                 // one line: what was imported
  std::size_t keys = 0;             // keys made
  std::size_t samples = 0;          // samples read (a take's, over all its channels)
};

// Each throws PerformanceError (or std::runtime_error) with one message
// naming the file and the place, and leaves the instance unchanged then.
ImportSummary importLipsync(PanelSession &session, const LipsyncImportOptions &options);
ImportSummary importCapture(PanelSession &session, const CaptureImportOptions &options);

// The object's morphs as the importers match them.
std::vector<std::string> objectMorphNames(const AppliedDisplacement &applied);

} // namespace simhost
