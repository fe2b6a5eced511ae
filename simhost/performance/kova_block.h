// An instance's saved block (the STATE items the plug-in writes) opened up
// for the importers: its sequence settings, keys and mixer slots can be
// changed and the block written again in the plug-in's own layout, for the
// plug-in to load. Effectors and groups are carried through untouched.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simhost {

struct BlockKey {
  double frame = 0.0;
  int interpolation = 1;
  std::string morph;
  double value = 1.0;
  nlohmann::json tcb = nlohmann::json::array({0.0, 0.0, 0.0});
};

struct BlockSlot {
  std::string morph;
  nlohmann::json items; // the slot's record, its item count first
};

class KovaBlock {
public:
  // Throws std::runtime_error naming `where` when the items are not a block
  // in the layout the plug-in writes.
  static KovaBlock parse(const nlohmann::json &items, const std::string &where);
  nlohmann::json items() const;

  int interpolation = 3; // the sequence's interpolation code
  std::vector<BlockKey> keys;
  std::vector<BlockSlot> slots;

  // A slot record in keyframes mode whose keyframe envelope is `envelope`
  // (an ENVELOPE of the scene format) and whose blending is off.
  static BlockSlot keyedSlot(const std::string &morph, const nlohmann::json &envelope);

private:
  nlohmann::json header_;       // up to the sequence's interpolation, exclusive
  nlohmann::json sequenceRest_; // loop, time-weight map, time offset, inverse map
  nlohmann::json effectors_;    // section 2, whole
  nlohmann::json groups_;       // section 4, whole
};

} // namespace simhost
