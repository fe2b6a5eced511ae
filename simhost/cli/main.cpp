// kova-host: runs the Kova plug-in in the simulated host from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/large_heap.h"
#include "commands/interruption.h"
#include "commands/map_listing.h"
#include "commands/mdd_join.h"
#include "commands/run_command.h"
#include "commands/ui_command.h"
#include "commands/worker_processes.h"
#include "host.h"
#include "io/scene_source.h"
#include "io/temporary_files.h"
#include "plugin/displacement_server.h"
#include "serve/kova_server.h"

namespace {

std::filesystem::path thisProgram(const char *argv0) {
  std::error_code error;
  auto self = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::path(argv0) : self;
}

std::string defaultPlugin(const char *argv0) {
  return (thisProgram(argv0).parent_path() / "kova.p").string();
}

int runMaps(const std::string &input, int layer, const std::string &contentDir,
            const std::string &plugin) {
  simhost::Host host;
  host.messages().echo = true;
  auto scene = simhost::openSceneOrObject(input, host.scene(), layer, contentDir);
  simhost::DisplacementServer server(host, plugin);
  auto lists = simhost::listMaps(host, server, scene);
  if (lists.empty())
    throw std::runtime_error(input + ": no object carries the displacement");
  for (const auto &object : lists) {
    if (lists.size() > 1)
      std::printf("Object %s\n", object.objectName.c_str());
    if (!object.applied) {
      std::printf("(not applied: the object has no points)\n");
      continue;
    }
    std::printf("Morph maps\n");
    for (const auto &name : object.morphMaps)
      std::printf("%s\n", name.c_str());
    std::printf("Weight maps\n");
    for (const auto &name : object.weightMaps)
      std::printf("%s\n", name.c_str());
  }
  return 0;
}

int runServers(const std::string &plugin) {
  auto module = simhost::LoadedModule::open(plugin);
  for (const ServerRecord *s = module->descriptor().serverDefs; s && s->className; ++s)
    std::printf("%s \"%s\"\n", s->className, s->name);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  simhost::prepareLargeHeap();
  // A write past the file-size limit then fails with EFBIG, reported and
  // cleaned up like a full disk, instead of killing the process mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  simhost::removeTemporariesOnStop();
  CLI::App app{"kova-host: the Kova morph mixer in a simulated LightWave host"};
  app.require_subcommand(1);
  app.fallthrough(); // --plugin may come before or after the command
  std::string plugin = defaultPlugin(argv[0]);
  app.add_option("--plugin", plugin, "the plug-in module (default: kova.p beside kova-host)");
  std::string contentDir;
  app.add_option("--content", contentDir,
                 "LightWave's content directory, searched first for a .lws scene's objects");

  std::string input;
  int layer = -1;
  auto *maps = app.add_subcommand("maps", "list the morph and weight maps the plug-in offers");
  maps->add_option("input", input, "an object file (.lwo) or a scene (.json)")->required();
  maps->add_option("--layer", layer, "the object layer to use (default: the first with maps)");

  auto *servers = app.add_subcommand("servers", "list the servers of the plug-in module");

  simhost::RunOptions run;
  std::string frames;
  auto *runCommand = app.add_subcommand("run", "deform an object over a frame range");
  runCommand->add_option("scene", run.input, "a scene (.json) or an object file")->required();
  runCommand->add_option("--frames", frames, "the frames, FIRST-LAST (default: the scene's)");
  runCommand->add_option("--object", run.objectName, "the object to write (default: the first)");
  runCommand->add_option("--mdd", run.mddPath, "write an MDD point cache");
  runCommand->add_option("--obj", run.objDirectory, "write one OBJ file per frame into DIR");
  runCommand->add_option("--preview", run.previewPath, "write a PNG contact sheet");
  runCommand->add_option("--save", run.savePath, "write the scene back with the saved states");
  runCommand->add_option("--layer", run.layer, "the object layer to use");
  run.jobs = simhost::availableCores();
  runCommand
      ->add_option("--jobs", run.jobs,
                   "worker processes sharing the frames (default: the cores it may run on)")
      ->check(CLI::Range(1, 1024));

  std::vector<std::string> pieces;
  std::string joined;
  auto *join = app.add_subcommand("mdd-join", "join MDD pieces of consecutive frame ranges");
  join->add_option("pieces", pieces, "the pieces, in frame order")->required();
  join->add_option("-o,--output", joined, "the joined MDD file")->required();

  simhost::UiOptions ui;
  auto *uiCommand = app.add_subcommand("ui", "open the panel and replay a script of user actions");
  std::vector<CLI::Option *> uiRunOptions = {
      uiCommand->add_option("scene", ui.input, "a scene (.json) or an object file"),
      uiCommand->add_option("--script", ui.scriptPath, "the user actions, one per line"),
      uiCommand->add_option("--object", ui.objectName,
                            "the object whose panel opens (default: the first)"),
      uiCommand->add_option("--save", ui.savePath, "write the scene back with the saved states"),
      uiCommand->add_option("--dump", ui.dumpPath, "write every open panel as JSON"),
      uiCommand->add_option("--png", ui.pngDirectory, "write a PNG of every open panel into DIR"),
      uiCommand->add_flag("--fresh", ui.fresh,
                          "start the object's Kova as newly applied, without its saved state")};
  std::string uiCheck;
  auto *checkOption = uiCommand->add_option(
      "--check", uiCheck, "only read the script's lines and report those that do not parse");
  for (CLI::Option *option : uiRunOptions)
    checkOption->excludes(option);

  simhost::ServeOptions serve;
  auto *serveCommand =
      app.add_subcommand("serve", "serve the panels and a 3D view of the mesh to a browser page");
  serveCommand->add_option("scene", serve.session.input, "a scene (.json) or an object file")
      ->required();
  serveCommand->add_option("--object", serve.session.objectName,
                           "the object whose panel opens (default: the first)");
  serveCommand->add_option("--port", serve.port, "the port (default: 8080; 0: any free port)")
      ->check(CLI::Range(0, 65535));
  serveCommand->add_option("--bind", serve.bind,
                           "the address to listen on (default: 127.0.0.1, this machine only)");
  serveCommand->add_option("--save", serve.savePath, "where the page's Save writes the scene");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &e) {
    return app.exit(e);
  }
  try {
    if (*maps)
      return runMaps(input, layer, contentDir, plugin);
    if (*servers)
      return runServers(plugin);
    if (*join)
      simhost::joinMdd(pieces, joined, plugin);
    if (*runCommand) {
      run.plugin = plugin;
      run.contentDir = contentDir;
      run.progress = isatty(STDERR_FILENO) != 0;
      if (!frames.empty())
        run.frames = simhost::parseFrameRange(frames);
      simhost::runScene(run, std::cout, std::cerr);
    }
    if (*uiCommand && !uiCheck.empty())
      simhost::checkUiScript(uiCheck, std::cout);
    else if (*uiCommand) {
      if (ui.input.empty() || ui.scriptPath.empty())
        throw std::runtime_error("ui needs a SCENE and --script FILE (or --check FILE alone)");
      ui.plugin = plugin;
      ui.contentDir = contentDir;
      simhost::runUi(ui);
    }
    if (*serveCommand) {
      serve.session.plugin = plugin;
      serve.session.contentDir = contentDir;
      serve.webDirectory = (thisProgram(argv[0]).parent_path() / "web").string();
      simhost::runServe(serve, std::cout);
    }
  } catch (const simhost::Interrupted &e) {
    std::fprintf(stderr, "kova-host: %s\n", e.what());
    simhost::endBySignal(e.signal());
  } catch (const std::exception &e) {
    std::fprintf(stderr, "kova-host: %s\n", e.what());
    return 1;
  }
  return 0;
}
