// `kova-host run`: deforms an object over a frame range and writes the outputs asked for.
#include "cli/subcommand.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "commands/run_command.h"
#include "commands/worker_processes.h"

namespace simhost {
namespace {

// Collects the run command's arguments and passes them to runScene. Parsing writes straight into
// the RunOptions inside a shared RunLine, except for the frame range, which arrives as text.
// runFromLine completes the options with the context's paths, the progress setting and the parsed
// range before it starts the run.
struct RunLine {
  RunOptions run;
  std::string frames;
};

void runFromLine(RunLine &line, const CommandContext &context) {
  line.run.plugin = context.plugin;
  line.run.contentDir = context.contentDir;
  // Standard output has no say in this: progress stays on when only that is redirected.
  line.run.progress = isatty(STDERR_FILENO) != 0;
  // An empty text means --frames was not given, and run.frames is left alone.
  if (!line.frames.empty())
    line.run.frames = parseFrameRange(line.frames);
  runScene(line.run, std::cout, std::cerr);
}

} // namespace

void addRunCommand(CLI::App &app, const CommandContext &context) {
  auto line = std::make_shared<RunLine>();
  RunOptions &run = line->run;
  auto *command = app.add_subcommand("run", "deform an object over a frame range");
  command->add_option("scene", run.input, "a scene (.json or .lws) or an object file")->required();
  command->add_option("--frames", line->frames, "the frames, FIRST-LAST (default: the scene's)");
  command->add_option("--object", run.objectName, "the object to write (default: the first)");
  command->add_option("--mdd", run.mddPath, "write an MDD point cache");
  command->add_option("--obj", run.objDirectory, "write one OBJ file per frame into DIR");
  command->add_option("--preview", run.previewPath, "write a PNG contact sheet");
  command->add_option("--save", run.savePath, "write the scene back with the saved states");
  auto *gltfOption =
      command->add_option("--gltf", run.gltfPath,
                          "write the mix as glTF 2.0 morph targets and weights (.glb or .gltf)");
  // Giving --gltf-bake without --gltf is a parse error, so runFromLine is never reached with the
  // flag alone.
  command
      ->add_flag("--gltf-bake", run.gltfBake,
                 "--gltf of a mix that depends on the point: one morph target per frame")
      ->needs(gltfOption);
  command->add_option("--layer", run.layer, "the object layer to use");
  // Set before parsing, so it holds unless --jobs replaces it. The range check applies to a value
  // given on the command line, not to this default.
  run.jobs = availableCores();
  command
      ->add_option("--jobs", run.jobs,
                   "worker processes sharing the frames (default: the cores it may run on)")
      ->check(CLI::Range(1, 1024));
  command->callback([line, &context] { runFromLine(*line, context); });
}

} // namespace simhost
