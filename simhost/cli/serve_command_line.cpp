// `kova-host serve`: serves the panels and a 3D view of the mesh to a browser page.
#include "cli/subcommand.h"

#include <iostream>
#include <memory>

#include "serve/kova_server.h"

namespace simhost {

// Binds the serve command's arguments to a shared ServeOptions and starts the server from the
// callback. Session settings such as the scene and object sit in its nested session, the network
// and drawing settings beside it. The callback adds what the command line's common part and the
// program's own location supply, then calls runServe.
void addServeCommand(CLI::App &app, const CommandContext &context) {
  auto serve = std::make_shared<ServeOptions>();
  auto *command =
      app.add_subcommand("serve", "serve the panels and a 3D view of the mesh to a browser page");
  command->add_option("scene", serve->session.input, "a scene (.json or .lws) or an object file")
      ->required();
  command->add_option("--object", serve->session.objectName,
                      "the object whose panel opens (default: the first)");
  // The range covers the whole span of TCP ports, with 0 let through because it asks for a free
  // one.
  command->add_option("--port", serve->port, "the port (default: 8080; 0: any free port)")
      ->check(CLI::Range(0, 65535));
  command->add_option("--bind", serve->bind,
                      "the address to listen on (default: 127.0.0.1, this machine only)");
  command->add_option("--save", serve->savePath, "where the page's Save writes the scene");
  command
      ->add_option("--frame-workers", serve->frameWorkers,
                   "processes beside the server that share each played frame's points "
                   "(default: none below 100,000 points, else the cores less one, at most 7)")
      ->check(CLI::Range(0, 64));
  // The upper bound is 1,073,741,824, which still fits a 32-bit signed integer.
  command
      ->add_option("--play-triangles", serve->playTriangles,
                   "while playing, the page draws an object of more triangles with about this "
                   "many (default: 250,000; 0: every triangle)")
      ->check(CLI::Range(0, 1 << 30));
  command->callback([serve, &context] {
    serve->session.plugin = context.plugin;
    serve->session.applyWhenNone = true; // the page applies Kova to the scene's other objects too
    serve->session.contentDir = context.contentDir;
    // The page's files are looked for beside the program, not in the working directory: a program
    // in /opt/kova uses /opt/kova/web.
    serve->webDirectory = (context.programDir / "web").string();
    runServe(*serve, std::cout);
  });
}

} // namespace simhost
