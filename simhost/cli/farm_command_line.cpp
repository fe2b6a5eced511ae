// `kova-host farm`: sends a long bake to a Slurm cluster as a job array of chunks and a join.
#include "cli/subcommand.h"

#include <iostream>
#include <memory>
#include <unistd.h>

#include "commands/farm_command.h"

namespace simhost {
namespace {

// Takes the farm command from the command line to runFarm. Parsing fills a FarmLine, whose options
// are bound field by field, while the frame range waits as text. The callback then calls
// farmFromLine, which adds the paths from the shared context, converts the range and starts the
// farm.
struct FarmLine {
  FarmOptions farm;
  std::string frames;
};

void farmFromLine(FarmLine &line, const CommandContext &context) {
  // Read only now, since --plugin and --content may follow the command's own arguments and the
  // context holds their final values once parsing is done.
  line.farm.plugin = context.plugin;
  line.farm.contentDir = context.contentDir;
  // The nodes run this very program, so the job scripts name it.
  line.farm.kovaHost = context.program.string();
  line.farm.progress = isatty(STDERR_FILENO) != 0;
  // An absent --frames leaves the text empty, and farm.frames then keeps its initial state; an
  // empty text is not parsed.
  if (!line.frames.empty())
    line.farm.frames = parseFrameRange(line.frames);
  runFarm(line.farm, std::cout, std::cerr);
}

} // namespace

void addFarmCommand(CLI::App &app, const CommandContext &context) {
  // The callback's copy of this pointer keeps the bound fields alive after the function returns;
  // the reference below points into the same object.
  auto line = std::make_shared<FarmLine>();
  FarmOptions &farm = line->farm;
  auto *command = app.add_subcommand("farm", "send a long bake to a Slurm cluster, one task per "
                                             "chunk of frames, and join the pieces");
  command->add_option("scene", farm.input, "a scene (.json or .lws) or an object file")->required();
  command->add_option("--mdd", farm.mddPath, "the joined MDD point cache")->required();
  command->add_option("--frames", line->frames, "the frames, FIRST-LAST (default: the scene's)");
  // The check rejects 0 and negative sizes during the parse, before any job is prepared.
  command->add_option("--chunk", farm.chunkFrames, "frames per task (default: 100)")
      ->check(CLI::Range(1, 2147483647));
  command->add_option("--object", farm.objectName, "the object to write (default: the first)");
  command->add_option("--partition", farm.partition,
                      "the Slurm partition (default: the cluster's)");
  command->add_flag("--wait", farm.wait,
                    "follow the jobs with a progress bar until the MDD is joined");
  command->add_flag("--dry-run", farm.dryRun,
                    "print the job scripts and the sbatch commands; submit nothing");
  command->callback([line, &context] { farmFromLine(*line, context); });
}

} // namespace simhost
