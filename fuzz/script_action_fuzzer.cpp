// Feeds arbitrary bytes to the two readers of a user action: as a line of a
// UI script, and as the JSON object the page sends.
//
// Beyond crashes, leaks and undefined behaviour: every control reference
// read is written by the one formatter in a form that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "commands/action_json.h"
#include "commands/script_action.h"
#include "panels/control_ref.h"

namespace {

const simhost::ControlRef *referenceOf(const simhost::ActionKind &what) {
  return std::visit(
      [](const auto &action) -> const simhost::ControlRef * {
        if constexpr (requires { action.control; })
          return &action.control;
        else
          return nullptr;
      },
      what);
}

void checkReference(const std::optional<simhost::ScriptAction> &action) {
  if (!action)
    return;
  const simhost::ControlRef *ref = referenceOf(action->what);
  if (!ref)
    return;
  std::string error;
  std::optional<simhost::ControlRef> again =
      simhost::parseControlWord(simhost::formatControlRef(*ref), &error);
  if (!again || !(*again == *ref))
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char *>(data), size);
  if (bytes.size() > simhost::scriptLineLimit)
    return 0;
  std::string error;
  checkReference(simhost::parseScriptLine(bytes, &error));
  nlohmann::json object = nlohmann::json::parse(bytes, nullptr, false);
  if (!object.is_discarded())
    checkReference(simhost::parseJsonAction(object, &error));
  return 0;
}
