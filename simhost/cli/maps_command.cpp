// `kova-host maps`: the morph and weight maps the plug-in offers for an object or a scene.
#include "cli/subcommand.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "commands/map_listing.h"
#include "host.h"
#include "io/scene_source.h"
#include "plugin/displacement_server.h"

namespace simhost {
namespace {

// Lists the map names of each object that carries the displacement. The callback calls
// listObjectMaps, which opens the input into a fresh host, starts the plug-in's server on that
// host and collects the lists; printLists then writes them to standard output.
struct MapsOptions {
  std::string input;
  // -1 means that no layer was asked for.
  int layer = -1;
};

void printLists(const std::vector<MapLists> &lists) {
  for (const auto &object : lists) {
    // The heading appears only when there are several objects to tell apart; a single object's
    // output starts with its lists.
    if (lists.size() > 1)
      std::printf("Object %s\n", object.objectName.c_str());
    // Such an object has no lists to show, so the loop goes on to the next one.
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
}

void listObjectMaps(const MapsOptions &options, const CommandContext &context) {
  Host host;
  host.messages().echo = true;
  auto scene = openSceneOrObject(options.input, host.scene(), options.layer, context.contentDir);
  // Declared after the host it is built on, so it is destroyed before it.
  DisplacementServer server(host, context.plugin);
  auto lists = listMaps(host, server, scene);
  // Finding nothing is an error and not an empty listing: the message names the input, and main()
  // returns 1.
  if (lists.empty())
    throw std::runtime_error(options.input + ": no object carries the displacement");
  printLists(lists);
}

} // namespace

void addMapsCommand(CLI::App &app, const CommandContext &context) {
  auto options = std::make_shared<MapsOptions>();
  auto *maps = app.add_subcommand("maps", "list the morph and weight maps the plug-in offers");
  maps->add_option("input", options->input, "an object file (.lwo) or a scene (.json)")->required();
  maps->add_option("--layer", options->layer,
                   "the object layer to use (default: the first with maps)");
  maps->callback([options, &context] { listObjectMaps(*options, context); });
}

} // namespace simhost
