// kova-host run --gltf: the object's mix as a glTF 2.0 file. The mix's
// morphs become morph targets and their weights at every frame one weights
// animation; a mix that depends on the point is refused with the reason, or
// with --gltf-bake written as one target per frame, stepped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/frame_range.h"
#include "commands/run_command.h"
#include "host.h"
#include "io/scene_file.h"
#include "plugin/frame_loop.h"

namespace simhost {

class MorphWeightProbe;

struct GltfRequest {
  std::string path; // .glb for binary glTF, else .gltf
  bool bake = false;
  bool progress = false; // a bake's frames on a progress bar
};

// A bake's frames of positions and its weights may take this much at most.
constexpr std::uintmax_t gltfBakeLimit = 1'000'000'000;

// Refuses (std::runtime_error naming the output) what no work could write:
// a range that starts before time 0, a bake past gltfBakeLimit.
void checkGltfRequest(const GltfRequest &request, const Mesh &mesh, const FrameRange &range);

// The bytes a --gltf output takes at most, for the check of the disk's
// room before any work: every morph map of the mesh a dense target (or,
// baked, every frame), normals included.
std::uintmax_t gltfSizeBound(const GltfRequest &request, const Mesh &mesh, const FrameRange &range);

// What in the instance's mix weighs it point by point, one line per feature
// on its slot or item ("mixer slot 1 (\"lift\") has a mask texture"): why
// no morph weights reproduce it. Empty when they do.
std::vector<std::string> gltfPointDependence(Host &host, const AppliedDisplacement &applied);

class GltfExport {
public:
  // Builds the whole file in memory through the plug-in (frames deforms the
  // frames of a bake). Throws std::runtime_error naming the output: for a
  // mix that depends on the point without bake (each feature on its slot
  // or item), and as checkGltfRequest does.
  GltfExport(const GltfRequest &request, Host &host, const AppliedDisplacement &applied,
             const FrameRange &range, FrameLoop &frames);
  virtual ~GltfExport();
  GltfExport(const GltfExport &) = delete;
  GltfExport &operator=(const GltfExport &) = delete;

  // Writes the file under a temporary name, renames it into place and
  // says on out what it holds.
  void commit(std::ostream &out);
  // The file's size in bytes.
  std::size_t size() const { return bytes_.size(); }

private:
  GltfRequest request_;
  // Kept until the end of the run: the plug-in keeps the probe's mesh info
  // as the last it has read (morph_weights.h).
  std::unique_ptr<MorphWeightProbe> probe_;
  std::string bytes_;
  std::string summary_;
};

// The run's --gltf output built (null without one), and whether it is the
// run's only output, so that no other frames need deforming.
std::unique_ptr<GltfExport> startGltfExport(const RunOptions &options, Host &host,
                                            const AppliedDisplacement &applied, FrameLoop &frames);
bool writesOnlyGltf(const RunOptions &options);

} // namespace simhost
