// Moving an instance's saved block between the scene file and the plug-in.
#include "commands/instance_state.h"

#include <cstdint>
#include <stdexcept>

#include "io/lws_state_reader.h"
#include "io/lws_state_writer.h"
#include "io/state_store.h"
#include "plugin/displacement_server.h"

namespace simhost {

// The reader is built before the callback is looked up, so whatever it rejects in the block is
// reported under `where` even for a server that has no load function.
void loadInstanceState(const AppliedDisplacement &applied, const nlohmann::json &state,
                       const std::string &where) {
  StateReader reader(state, where);
  if (applied.server->instanceFuncs().load)
    applied.server->instanceFuncs().load(applied.instance, reader.loadState());
}

// With no save function the writer is never written to, and its still untouched items are what
// comes back.
nlohmann::json saveInstanceState(const AppliedDisplacement &applied) {
  StateWriter writer;
  if (applied.server->instanceFuncs().save)
    applied.server->instanceFuncs().save(applied.instance, writer.saveState());
  return writer.items();
}

void loadInstanceAsciiState(const AppliedDisplacement &applied,
                            const std::vector<std::string> &lines, std::size_t firstLine,
                            const std::string &where) {
  try {
    AsciiStateReader reader(lines);
    if (applied.server->instanceFuncs().load)
      applied.server->instanceFuncs().load(applied.instance, reader.loadState());
  } catch (const AsciiStateError &error) {
    throw std::runtime_error(where + ", line " + std::to_string(firstLine + error.line()) + ": " +
                             error.what());
  }
}

std::string saveInstanceAsciiState(const AppliedDisplacement &applied, const std::string &where) {
  AsciiStateWriter writer;
  if (applied.server->instanceFuncs().save)
    applied.server->instanceFuncs().save(applied.instance, writer.saveState());
  // The writer collects problems while the instance saves, so they can only be checked once the
  // callback has returned. The first one is enough to refuse the text.
  if (writer.failed())
    throw std::runtime_error(where + ": " + writer.problems().front() +
                             "; save the scene as .json instead");
  return writer.text();
}

void renumberInstanceItems(const AppliedDisplacement &applied,
                           const std::vector<std::pair<std::uint32_t, std::uint32_t>> &changes) {
  if (changes.empty() || !applied.server->itemFuncs().changeID)
    return;
  // Flattened to old, new, old, new and closed by a null: (3, 7) and (5, 9) become 3, 7, 5, 9,
  // null. The null is the only mark of the end, as no length is passed.
  std::vector<LWItemID> list;
  for (const auto &[from, to] : changes) {
    list.push_back(reinterpret_cast<LWItemID>(std::uintptr_t(from)));
    list.push_back(reinterpret_cast<LWItemID>(std::uintptr_t(to)));
  }
  list.push_back(nullptr);
  applied.server->itemFuncs().changeID(applied.instance, list.data());
}

} // namespace simhost
