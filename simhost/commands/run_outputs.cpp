// The outputs a run will write, checked before any frame is deformed.
#include "commands/run_outputs.h"

#include "commands/gltf_export.h"
#include "commands/output_checks.h"
#include "io/mdd_writer.h"

namespace simhost {
namespace {

// The sizes are left out here: the OBJ frames' needs deforming frames,
// which is not worth doing for a run refused anyway.
std::vector<PlannedOutput> plannedOutputs(const RunOptions &options) {
  std::vector<PlannedOutput> outputs;
  if (!options.mddPath.empty())
    outputs.push_back({"--mdd", options.mddPath, false});
  if (!options.objDirectory.empty())
    outputs.push_back({"--obj", options.objDirectory, true});
  if (!options.previewPath.empty())
    outputs.push_back({"--preview", options.previewPath, false, 0});
  if (!options.savePath.empty())
    outputs.push_back({"--save", options.savePath, false, 0});
  if (!options.gltfPath.empty())
    outputs.push_back({"--gltf", options.gltfPath, false});
  return outputs;
}

} // namespace

void checkRunOutputs(const RunOptions &options, const SceneFile &scene, const Mesh &mesh,
                     const FrameRange &range, const FrameDeformer &deform) {
  std::vector<PlannedOutput> outputs = plannedOutputs(options);
  std::vector<std::string> inputs = scene.inputs;
  inputs.push_back(options.plugin);
  checkOutputsDistinct(outputs, inputs);
  for (PlannedOutput &output : outputs)
    if (output.option == "--mdd")
      output.bytes = MddWriter::fileSize(std::size_t(range.count()), mesh.points.size());
    else if (output.option == "--obj")
      output.bytes = estimateObjFrames(mesh, range, deform);
    else if (output.option == "--gltf") {
      GltfRequest request{options.gltfPath, options.gltfBake};
      checkGltfRequest(request, mesh, range);
      output.bytes = gltfSizeBound(request, mesh, range);
    }
  checkOutputsFit(outputs);
}

} // namespace simhost
