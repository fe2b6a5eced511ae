#include "commands/instance_state.h"

#include "io/state_store.h"
#include "plugin/displacement_server.h"

namespace simhost {

void loadInstanceState(const AppliedDisplacement &applied, const nlohmann::json &state,
                       const std::string &where) {
  StateReader reader(state, where);
  if (applied.server->instanceFuncs().load)
    applied.server->instanceFuncs().load(applied.instance, reader.loadState());
}

nlohmann::json saveInstanceState(const AppliedDisplacement &applied) {
  StateWriter writer;
  if (applied.server->instanceFuncs().save)
    applied.server->instanceFuncs().save(applied.instance, writer.saveState());
  return writer.items();
}

} // namespace simhost
