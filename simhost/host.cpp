/*
 * Applies displacement servers to scene objects, keeps the resulting instances in creation order
 * and destroys them when an object, a server or the host goes. Creating, removing and deleting
 * first make this host current, since the plug-in code they call may use the service tables. An
 * instance is destroyed through the server recorded beside it, so that server must still exist
 * then.
 */
#include "host.h"

#include <algorithm>

#include "plugin/displacement_server.h"
#include "services/handles.h"

namespace simhost {

namespace {
Host *currentHost = nullptr;
}

Host::Host() : previous_(currentHost) {
  currentHost = this;
}

Host::~Host() {
  // Runs from newest to oldest. Each removal makes this host current again, so the pointer is
  // handed back only after the loop.
  while (!displacements_.empty())
    removeDisplacement(*displacements_.back());
  for (DisplacementServer *server : servers_)
    server->forgetHost();
  if (currentHost == this)
    currentHost = previous_;
}

Host *Host::current() {
  return currentHost;
}

void Host::makeCurrent() {
  currentHost = this;
}

int Host::instanceUpdates(LWInstance instance) const {
  auto it = instanceUpdates_.find(instance);
  return it == instanceUpdates_.end() ? 0 : it->second;
}

int Host::totalInstanceUpdates() const {
  int total = 0;
  for (const auto &[instance, count] : instanceUpdates_)
    total += count;
  return total;
}

AppliedDisplacement *Host::applyDisplacement(DisplacementServer &server, Item &object) {
  makeCurrent();
  LWError error = nullptr;
  void *context = toItemId(scene_.idOf(object));
  LWInstance instance = server.instanceFuncs().create(server.instanceFuncs().priv, context, &error);
  // A declined create leaves the list as it was.
  if (!instance)
    return nullptr;
  auto applied = std::make_unique<AppliedDisplacement>();
  applied->object = &object;
  applied->instance = instance;
  applied->server = &server;
  displacements_.push_back(std::move(applied));
  return displacements_.back().get();
}

void Host::removeDisplacement(AppliedDisplacement &applied) {
  makeCurrent();
  auto it = std::find_if(displacements_.begin(), displacements_.end(),
                         [&](const auto &a) { return a.get() == &applied; });
  if (it == displacements_.end())
    return;
  applied.server->instanceFuncs().destroy(applied.instance);
  displacements_.erase(it);
}

void Host::addServer(DisplacementServer &server) {
  servers_.push_back(&server);
}

void Host::removeServer(DisplacementServer &server) {
  // Counts down because removeDisplacement erases from the list: erasing index 1 of 3 moves entry
  // 2 to 1, a place already passed.
  for (std::size_t i = displacements_.size(); i-- > 0;)
    if (displacements_[i]->server == &server)
      removeDisplacement(*displacements_[i]);
  std::erase(servers_, &server);
}

void Host::deleteItem(Item &item) {
  makeCurrent();
  // Instances on the item go first, while the item still exists and before the others hear of the
  // change.
  for (auto it = displacements_.begin(); it != displacements_.end();) {
    if ((*it)->object == &item) {
      (*it)->server->instanceFuncs().destroy((*it)->instance);
      it = displacements_.erase(it);
    } else {
      ++it;
    }
  }
  auto changes = scene_.removeItem(item);
  std::vector<LWItemID> pairs;
  for (auto [from, to] : changes) {
    pairs.push_back(toItemId(from));
    pairs.push_back(toItemId(to));
  }
  // Two nulls end the list, so one change gives four entries: from, to, null, null.
  pairs.push_back(LWITEM_NULL);
  pairs.push_back(LWITEM_NULL);
  for (const auto &applied : displacements_)
    if (applied->server->itemFuncs().changeID)
      applied->server->itemFuncs().changeID(applied->instance, pairs.data());
}

} // namespace simhost
