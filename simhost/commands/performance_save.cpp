// Runs a performance import from the command line and writes the scene.
#include "commands/performance_save.h"

#include "commands/output_checks.h"
#include "commands/scene_writer.h"

namespace simhost {

// The order matters: a refused save path stops the run before the import, and an exception from
// the import leaves before the scene is written.
void runImportCommand(const PerformanceCommandOptions &common,
                      const std::vector<std::string> &inputs,
                      const std::function<ImportSummary(PanelSession &)> &import, std::ostream &out,
                      std::ostream &log) {
  PanelSession session({common.scene, common.plugin, common.objectName, false, common.contentDir});
  std::vector<std::string> read = inputs;
  read.insert(read.end(), session.scene().inputs.begin(), session.scene().inputs.end());
  read.push_back(common.plugin);
  // An option left empty names no file, so it is dropped before the outputs are compared with the
  // inputs.
  std::erase(read, std::string());
  checkOutputsDistinct({{"--save", common.savePath}}, read);
  ImportSummary summary = import(session);
  // Written before anything is reported, so the done message appears only once the save has
  // returned.
  writeSceneFile(common.savePath, sceneWithSavedStates(session.scene(), session.host()));
  for (const std::string &notice : summary.notices)
    log << "kova-host: " << notice << "\n";
  out << summary.done << "\n";
}

} // namespace simhost
