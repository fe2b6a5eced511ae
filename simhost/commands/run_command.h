// kova-host run: deform an object over a frame range and write it out.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "commands/frame_range.h"

namespace simhost {

class FrameClaims;

struct RunOptions {
  std::string input; // a scene (.json) or an object file
  std::string plugin;
  std::optional<FrameRange> frames;
  std::string objectName;
  std::string mddPath;
  std::string objDirectory;
  std::string previewPath;
  std::string savePath;
  std::string gltfPath;  // .glb or .gltf: the mix as morph targets
  bool gltfBake = false; // --gltf: the frames as targets, for a mix that depends on the point
  int layer = -1;
  std::string contentDir; // LightWave's content directory, for a .lws scene's objects
  bool progress = false;
  // Above 1: that many worker processes share the frames, at most one per
  // frame.
  int jobs = 1;
  // For a worker: one byte is written here after each frame, which its
  // parent counts for its progress bar; the worker stops once the parent
  // has gone. -1: none.
  int frameReportDescriptor = -1;
  // For a worker: its frames go into this cache of the whole of frames,
  // which its parent has laid out. Empty: none.
  std::string mddIntoPath;
  // For a worker: the frames it renders are claimed one at a time from
  // these, shared with the other workers, instead of taking every frame of
  // frames. Null: every frame.
  FrameClaims *claims = nullptr;
};

// Runs the frames; the summary goes to out, the progress and the speed to
// err. Throws std::runtime_error (or a loader or scene error) with one
// message naming the file and the place; nothing is written then.
void runScene(const RunOptions &options, std::ostream &out, std::ostream &err);

} // namespace simhost
