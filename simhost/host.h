// The simulated host: a scene, the service tables that serve it, and the
// displacement instances applied to its objects.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "panels/panel_model.h"
#include "scene/scene.h"
#include "services/message_log.h"
#include "services/scene_map_lists.h"

namespace simhost {

class DisplacementServer;

// One displacement applied to one object.
struct AppliedDisplacement {
  Item *object = nullptr;
  LWInstance instance = nullptr;
  DisplacementServer *server = nullptr;
};

class Host {
public:
  Host();
  ~Host();
  Host(const Host &) = delete;
  Host &operator=(const Host &) = delete;

  // The service tables answer for one host at a time: the current one. A
  // new host becomes current; so does one that calls makeCurrent().
  static Host *current();
  void makeCurrent();

  // The GlobalFunc handed to plug-ins.
  static void *globalFunc(const char *serviceName, int useClient);
  void *service(const std::string &name);
  // Makes the service answer null (to see how a plug-in copes).
  void withhold(const std::string &serviceName) { withheld_.insert(serviceName); }

  Scene &scene() { return scene_; }
  const Scene &scene() const { return scene_; }
  MessageLog &messages() { return messages_; }
  PanelModel &panels() { return panels_; }
  SceneMapLists &sceneMapLists() { return sceneMapLists_; }

  // Instance Update requests, per instance.
  void noteInstanceUpdate(LWInstance instance) { ++instanceUpdates_[instance]; }
  int instanceUpdates(LWInstance instance) const;
  int totalInstanceUpdates() const;

  // Applies the server's displacement to the object: answers the instance,
  // or null when the plug-in declined (create answered null).
  AppliedDisplacement *applyDisplacement(DisplacementServer &server, Item &object);
  void removeDisplacement(AppliedDisplacement &applied);
  const std::vector<std::unique_ptr<AppliedDisplacement>> &displacements() const {
    return displacements_;
  }

  // The servers whose instances this host destroys when it ends; a server
  // removed destroys its own instances first (its module is about to shut
  // down).
  void addServer(DisplacementServer &server);
  void removeServer(DisplacementServer &server);

  // Deletes the item and tells every instance about the identifiers it
  // changed, the deleted one mapping to null.
  void deleteItem(Item &item);

private:
  Scene scene_;
  MessageLog messages_;
  PanelModel panels_;
  SceneMapLists sceneMapLists_;
  std::set<std::string> withheld_;
  std::map<LWInstance, int> instanceUpdates_;
  std::vector<std::unique_ptr<AppliedDisplacement>> displacements_;
  std::vector<DisplacementServer *> servers_;
  Host *previous_;
};

} // namespace simhost
