// kova-host run: deform an object over a frame range and write it out.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "commands/frame_range.h"

namespace simhost {

struct RunOptions {
  std::string input; // a scene (.json) or an object file
  std::string plugin;
  std::optional<FrameRange> frames;
  std::string objectName;
  std::string mddPath;
  std::string objDirectory;
  std::string previewPath;
  std::string savePath;
  int layer = -1;
  bool progress = false;
  // Above 1: that many worker processes share the frames, at most one per
  // frame.
  int jobs = 1;
  // For a worker: one byte is written here after each frame, which its
  // parent counts for its progress bar; the worker stops once the parent
  // has gone. -1: none.
  int frameReportDescriptor = -1;
  // For a worker: its frames go into this cache, which its parent has laid
  // out, from the cache's frame mddIntoFrame on. Empty: none.
  std::string mddIntoPath;
  int mddIntoFrame = 0;
};

// Runs the frames; the summary goes to out, the progress and the speed to
// err. Throws std::runtime_error (or a loader or scene error) with one
// message naming the file and the place; nothing is written then.
void runScene(const RunOptions &options, std::ostream &out, std::ostream &err);

} // namespace simhost
