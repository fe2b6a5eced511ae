// Checks and writes the scene of a performance import.
#include "commands/performance_save.h"

#include "commands/output_checks.h"
#include "commands/scene_writer.h"

namespace simhost {

void checkPerformanceOutput(const PerformanceCommandOptions &common, const SceneFile &scene,
                            std::vector<std::string> inputs) {
  inputs.insert(inputs.end(), scene.inputs.begin(), scene.inputs.end());
  inputs.push_back(common.plugin);
  std::erase(inputs, std::string());
  checkOutputsDistinct({{"--save", common.savePath}}, inputs);
}

void saveImportedScene(PanelSession &session, const std::string &path) {
  writeSceneFile(path, sceneWithSavedStates(session.scene(), session.host()));
}

} // namespace simhost
