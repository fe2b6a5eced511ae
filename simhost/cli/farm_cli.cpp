// kova-host farm on the command line: its options and the call of runFarm.
#include "cli/farm_cli.h"

#include <iostream>
#include <unistd.h>

namespace simhost {

// Registers the farm command and binds its options to this object's own members, so the object
// must stay alive and in place until parsing ends. Nothing runs during the parse: the caller asks
// chosen() afterwards and then calls run(), which adds the global settings and starts the farm.
FarmCommandLine::FarmCommandLine(CLI::App &app)
    : command_(app.add_subcommand("farm", "send a long bake to a Slurm cluster, one task per "
                                          "chunk of frames, and join the pieces")) {
  command_->add_option("scene", options_.input, "a scene (.json or .lws) or an object file")
      ->required();
  command_->add_option("--mdd", options_.mddPath, "the joined MDD point cache")->required();
  // Kept as text here; run() turns it into a range.
  command_->add_option("--frames", frames_, "the frames, FIRST-LAST (default: the scene's)");
  // At least one frame per task, at most the largest 32-bit signed integer; other values end the
  // parse with an error.
  command_->add_option("--chunk", options_.chunkFrames, "frames per task (default: 100)")
      ->check(CLI::Range(1, 2147483647));
  command_->add_option("--object", options_.objectName, "the object to write (default: the first)");
  command_->add_option("--partition", options_.partition,
                       "the Slurm partition (default: the cluster's)");
  command_->add_flag("--wait", options_.wait,
                     "follow the jobs with a progress bar until the MDD is joined");
  command_->add_flag("--dry-run", options_.dryRun,
                     "print the job scripts and the sbatch commands; submit nothing");
}

void FarmCommandLine::run(const std::string &plugin, const std::string &contentDir,
                          const std::string &kovaHost) {
  options_.plugin = plugin;
  options_.contentDir = contentDir;
  options_.kovaHost = kovaHost;
  // Progress is on only when standard error is a terminal, so a redirected log does not get it.
  options_.progress = isatty(STDERR_FILENO) != 0;
  // Without --frames the range in options_ stays unset by the command line.
  if (!frames_.empty())
    options_.frames = parseFrameRange(frames_);
  runFarm(options_, std::cout, std::cerr);
}

} // namespace simhost
