// The map lists a displacement offers its user, read from its own panel.
#include "commands/map_listing.h"

#include "commands/instance_state.h"

namespace simhost {

namespace {

PanelRecord *panelOf(Host &host, LWInstance instance) {
  for (const auto &panel : host.panels().live())
    if (panel->userData == instance && panel->open)
      return panel.get();
  return nullptr;
}

// What the control offers while its panel is open, read as a user sees it.
std::vector<std::string> itemsOf(const PanelRecord &panel, const std::string &label) {
  for (const auto &control : panel.controls)
    if (control->label == label)
      return choiceItems(*control);
  return {};
}

} // namespace

std::vector<MapLists> listMaps(Host &host, DisplacementServer &server, const SceneFile &scene) {
  std::vector<MapLists> result;
  for (const DisplacedObject &displaced : scene.displaced) {
    MapLists lists;
    lists.objectName = displaced.object->name;
    AppliedDisplacement *applied = host.applyDisplacement(server, *displaced.object);
    // The groups of the saved state are listed with the maps; a state saved
    // by another server is not this plug-in's to read.
    if (applied && !displaced.state.is_null() && displaced.server == server.name())
      loadInstanceState(*applied, displaced.state,
                        scene.path + ": item \"" + displaced.object->name + "\" state");
    if (applied && server.interfaceRecord().options) {
      lists.applied = true;
      server.interfaceRecord().options(applied->instance);
      if (PanelRecord *panel = panelOf(host, applied->instance)) {
        lists.morphMaps = itemsOf(*panel, "Add Morph");
        lists.weightMaps = itemsOf(*panel, "time weight");
        host.panels().userClose(panel);
      }
    }
    result.push_back(std::move(lists));
  }
  return result;
}

} // namespace simhost
