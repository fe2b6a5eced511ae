#include "commands/run_outputs.h"

#include "commands/output_checks.h"
#include "io/mdd_writer.h"
#include "io/obj_writer.h"

namespace simhost {
namespace {

// The first frame's file with the object at rest: deformed positions print
// in about as many digits.
std::uintmax_t objFolderSize(const Mesh &mesh, std::size_t frames) {
  return std::uintmax_t(objText(mesh, mesh.points).size()) * frames;
}

std::vector<PlannedOutput> plannedOutputs(const RunOptions &options, const Mesh &mesh,
                                          const FrameRange &range) {
  std::size_t frames = std::size_t(range.count());
  std::vector<PlannedOutput> outputs;
  if (!options.mddPath.empty())
    outputs.push_back(
        {"--mdd", options.mddPath, false, MddWriter::fileSize(frames, mesh.points.size())});
  if (!options.objDirectory.empty())
    outputs.push_back({"--obj", options.objDirectory, true, objFolderSize(mesh, frames)});
  if (!options.previewPath.empty())
    outputs.push_back({"--preview", options.previewPath, false, 0});
  if (!options.savePath.empty())
    outputs.push_back({"--save", options.savePath, false, 0});
  return outputs;
}

} // namespace

void checkRunOutputs(const RunOptions &options, const SceneFile &scene, const Mesh &mesh,
                     const FrameRange &range) {
  std::vector<PlannedOutput> outputs = plannedOutputs(options, mesh, range);
  std::vector<std::string> inputs = scene.inputs;
  inputs.push_back(options.plugin);
  checkOutputsDistinct(outputs, inputs);
  checkOutputsFit(outputs);
}

} // namespace simhost
