// What the page marks in the scene from the instance's saved block: which items are effectors, and
// at which times each mixer slot is keyed.
#include "serve/instance_marks.h"

#include <optional>

#include "io/state_block_walk.h"
#include "panels/panel_model.h"

namespace simhost {

namespace {

using nlohmann::json;

std::vector<double> keyTimes(const json *envelope) {
  std::vector<double> times;
  if (!envelope || !envelope->is_object() || !envelope->contains("keys") ||
      !(*envelope)["keys"].is_array())
    return times;
  for (const json &key : (*envelope)["keys"])
    if (key.is_object() && key.value("time", json(0.0)).is_number())
      times.push_back(key.value("time", 0.0));
  return times;
}

// Slot record item 7: the keyframe envelope's flag, the envelope after it.
constexpr std::size_t keyEnvelopeFlag = 6;

void readSlot(const std::vector<BlockItem> &items, InstanceMarks &marks) {
  bool keyed =
      items.size() > keyEnvelopeFlag && stateInt(*items[keyEnvelopeFlag].value).value_or(0);
  marks.slotKeyTimes.push_back(keyed ? keyTimes(items[keyEnvelopeFlag].envelope)
                                     : std::vector<double>());
}

} // namespace

InstanceMarks readInstanceMarks(const json &block) {
  InstanceMarks marks;
  BlockWalk walk(block);
  const auto ignore = [](const std::vector<BlockItem> &) {};
  if (!walk.item() || !walk.record())
    return marks; // the version, the header
  std::optional<std::size_t> sections = walk.count();
  if (!sections || *sections < 2 || !walk.record() || !walk.list(ignore))
    return marks; // the sequence: its settings and keys
  if (!walk.record())
    return marks; // the effectors' settings
  bool effectorsRead = walk.list([&](const std::vector<BlockItem> &items) {
    if (!items.empty())
      if (std::optional<long long> id = stateInt(*items[0].value))
        marks.effectorItems.push_back(std::uint32_t(*id));
  });
  if (!effectorsRead || *sections < 3 || !walk.record())
    return marks;
  walk.list([&](const std::vector<BlockItem> &items) { readSlot(items, marks); });
  return marks;
}

json pageMarks(const InstanceMarks &marks, const PanelRecord *mainPanel, double fps) {
  json keys = json::array();
  int row = -1;
  if (mainPanel)
    for (const auto &control : mainPanel->controls)
      if (control->label == "Morph Mixer List")
        row = control->intValue;
  if (row >= 0 && std::size_t(row) < marks.slotKeyTimes.size())
    for (double time : marks.slotKeyTimes[std::size_t(row)])
      keys.push_back(time * fps);
  return {{"effectors", marks.effectorItems}, {"slotKeys", std::move(keys)}};
}

} // namespace simhost
