// kova-host: runs the Kova plug-in in the simulated host from the command line.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "cli/large_heap.h"
#include "cli/subcommand.h"
#include "commands/interruption.h"
#include "io/temporary_files.h"

namespace {

// Asks the kernel for the running executable, so that the files beside it are found even when the
// program was started through PATH or a symbolic link. argv[0] serves only when /proc cannot be
// resolved.
std::filesystem::path thisProgram(const char *argv0) {
  std::error_code error;
  auto self = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::path(argv0) : self;
}

void prepareProcess() {
  simhost::prepareLargeHeap();
  // A write past the file-size limit then fails with EFBIG, reported and
  // cleaned up like a full disk, instead of killing the process mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  simhost::removeTemporariesOnStop();
}

void addCommonOptions(CLI::App &app, simhost::CommandContext &context) {
  app.require_subcommand(1);
  app.fallthrough(); // --plugin may come before or after the command
  app.add_option("--plugin", context.plugin,
                 "the plug-in module (default: kova.p beside kova-host)");
  app.add_option("--content", context.contentDir,
                 "LightWave's content directory, searched first for a .lws scene's objects");
}

} // namespace

int main(int argc, char **argv) {
  prepareProcess();
  simhost::CommandContext context;
  context.program = thisProgram(argv[0]);
  context.programDir = context.program.parent_path();
  context.plugin = (context.programDir / "kova.p").string();
  CLI::App app{"kova-host: the Kova morph mixer in a simulated LightWave host"};
  addCommonOptions(app, context);
  for (simhost::AddSubcommand add : simhost::subcommands)
    add(app, context);
  // The chosen subcommand runs in its callback, at the end of parse.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &e) {
    return app.exit(e);
  } catch (const simhost::Interrupted &e) {
    std::fprintf(stderr, "kova-host: %s\n", e.what());
    simhost::endBySignal(e.signal());
  } catch (const std::exception &e) {
    std::fprintf(stderr, "kova-host: %s\n", e.what());
    return 1;
  }
  return 0;
}
