// Reading the mix's morphs and its point-dependent features from the block.
#include "commands/mix_outline.h"

#include <algorithm>
#include <optional>

#include "io/state_block_walk.h"

namespace simhost {

namespace {

using nlohmann::json;

// Places of items in their records (the saved block's layout).
constexpr std::size_t keyMorphName = 2;
constexpr std::size_t slotMorphName = 1;
constexpr std::size_t slotMaskFlag = 8;
constexpr std::size_t sequenceWeightMap = 2;
constexpr std::size_t sequenceTimeOffset = 3;
constexpr std::size_t effectsSequence = 1;
constexpr std::size_t effectsMixer = 2;

struct SlotRecord {
  std::string morphName;
  bool masked = false;
};

struct GroupRecord {
  std::string name;
  std::vector<SlotRecord> members;
};

// Filled from front to back as the block is read. What lies behind a cut keeps its default, so a
// missing part adds no morph and no point dependence.
struct BlockContents {
  std::vector<std::string> keyMorphs;
  std::string timeWeightMap;
  long long timeOffset = 0;
  bool weighsSequence = false;
  bool weighsMixer = false;
  std::vector<std::uint32_t> effectorItems;
  std::vector<SlotRecord> slots;
  std::vector<GroupRecord> groups;
};

std::string textAt(const std::vector<BlockItem> &items, std::size_t at) {
  return at < items.size() ? stateText(*items[at].value).value_or("") : "";
}

// A record too short for the place, or an item that is no integer, reads as 0, which the callers
// take as "off".
long long intAt(const std::vector<BlockItem> &items, std::size_t at) {
  return at < items.size() ? stateInt(*items[at].value).value_or(0) : 0;
}

// A slot counts as masked when its flag is nonzero or the flag's item carries a texture. A record
// that ends before the flag is unmasked.
SlotRecord slotOf(const std::vector<BlockItem> &items) {
  return {textAt(items, slotMorphName),
          slotMaskFlag < items.size() &&
              (intAt(items, slotMaskFlag) != 0 || items[slotMaskFlag].texture)};
}

// The record in front of the list is stepped over, its contents unused. False means that the walk
// was cut short; slots already handed over stay in the vector.
bool readSlots(BlockWalk &walk, std::vector<SlotRecord> &slots) {
  return walk.record() &&
         walk.list([&](const std::vector<BlockItem> &items) { slots.push_back(slotOf(items)); });
}

void readGroups(BlockWalk &walk, BlockContents &contents) {
  std::optional<std::size_t> groups;
  if (!walk.record() || !(groups = walk.count()))
    return;
  for (std::size_t g = 0; g < *groups; ++g) {
    std::optional<std::vector<BlockItem>> head = walk.record();
    if (!head)
      return;
    GroupRecord group{textAt(*head, 0), {}};
    bool complete = readSlots(walk, group.members);
    // Stored before the result is looked at, so that a group cut off in its members still keeps
    // those that were read.
    contents.groups.push_back(std::move(group));
    if (!complete)
      return;
  }
}

// The walk only moves forward, so the parts must be read in their saved order: sequence and keys,
// effects and effectors, mixer slots, groups. The section count says how many of these four
// follow; with 2, reading stops after the effectors and slots and groups stay empty.
BlockContents readBlock(const json &block) {
  BlockContents contents;
  BlockWalk walk(block);
  std::optional<std::size_t> sections;
  if (!walk.item() || !walk.record() || !(sections = walk.count()) || *sections < 1)
    return contents;
  std::optional<std::vector<BlockItem>> sequence = walk.record();
  if (!sequence)
    return contents;
  contents.timeWeightMap = textAt(*sequence, sequenceWeightMap);
  contents.timeOffset = intAt(*sequence, sequenceTimeOffset);
  if (!walk.list([&](const std::vector<BlockItem> &items) {
        contents.keyMorphs.push_back(textAt(items, keyMorphName));
      }) ||
      *sections < 2)
    return contents;
  std::optional<std::vector<BlockItem>> effects = walk.record();
  if (!effects)
    return contents;
  contents.weighsSequence = intAt(*effects, effectsSequence) != 0;
  contents.weighsMixer = intAt(*effects, effectsMixer) != 0;
  if (!walk.list([&](const std::vector<BlockItem> &items) {
        // The cast brings an id saved as a negative number back to its unsigned form: -1 becomes
        // 4294967295.
        contents.effectorItems.push_back(std::uint32_t(intAt(items, 0)));
      }) ||
      *sections < 3 || !readSlots(walk, contents.slots) || *sections < 4)
    return contents;
  readGroups(walk, contents);
  return contents;
}

// The group a slot or key of that name stands for, as the evaluation finds
// it: the first of that name, names of one character never matching.
const GroupRecord *groupNamed(const BlockContents &contents, const std::string &name) {
  // Only a text starting with "G:" can mean a group. The whole text is then compared, so the
  // groups' stored names include the prefix.
  if (name.rfind("G:", 0) != 0)
    return nullptr;
  for (const GroupRecord &group : contents.groups)
    if (group.name.size() > 1 && group.name == name)
      return &group;
  return nullptr;
}

// Keeps references to the contents and the naming function, and groupsSeen_ points into
// contents_.groups, so both must outlive the builder and stay unchanged. build() moves the outline
// out and is therefore good for one call.
class OutlineBuilder {
public:
  OutlineBuilder(const BlockContents &contents,
                 const std::function<std::string(std::uint32_t)> &itemName)
      : contents_(contents), itemName_(itemName) {}

  MixOutline build() {
    for (std::size_t s = 0; s < contents_.slots.size(); ++s)
      use(contents_.slots[s], "mixer slot " + std::to_string(s + 1));
    // Keys are passed as unmasked slots with no place, so they never report a mask of their own;
    // masked members of a group that a key names are still reported.
    for (const std::string &morph : contents_.keyMorphs)
      use(SlotRecord{morph, false}, "");
    noteEffectors();
    noteTimeWeightMap();
    return std::move(outline_);
  }

private:
  // Adds a slot's morph, or the members of the group it names. The slot's own mask is noted first,
  // because it counts even when the group has been expanded before.
  void use(const SlotRecord &slot, const std::string &place) {
    if (slot.masked && !place.empty())
      outline_.pointDependence.push_back(place + " (\"" + slot.morphName +
                                         "\") has a mask texture");
    const GroupRecord *group = groupNamed(contents_, slot.morphName);
    if (!group) {
      addMorph(slot.morphName);
      return;
    }
    // A group is expanded at its first use only: with "G:a" in slots 1 and 3, its masked members
    // are reported once, not twice.
    if (std::find(groupsSeen_.begin(), groupsSeen_.end(), group) != groupsSeen_.end())
      return;
    groupsSeen_.push_back(group);
    for (std::size_t m = 0; m < group->members.size(); ++m) {
      const SlotRecord &member = group->members[m];
      // Members are taken as plain morph names and not looked up as groups, so the expansion goes
      // one level deep and cannot loop.
      addMorph(member.morphName);
      if (member.masked)
        outline_.pointDependence.push_back("slot " + std::to_string(m + 1) + " (\"" +
                                           member.morphName + "\") of group \"" + group->name +
                                           "\" has a mask texture");
    }
  }

  // A linear search rather than a set, since the list has to keep the order of first use.
  void addMorph(const std::string &name) {
    if (std::find(outline_.morphNames.begin(), outline_.morphNames.end(), name) ==
        outline_.morphNames.end())
      outline_.morphNames.push_back(name);
  }

  // Effectors matter only where they have something to weigh. With the mixer flag on but no slots,
  // and the sequence flag off, no line is added however many effectors are saved.
  void noteEffectors() {
    bool weighs = (contents_.weighsMixer && !contents_.slots.empty()) ||
                  (contents_.weighsSequence && !contents_.keyMorphs.empty());
    if (!weighs)
      return;
    for (std::size_t e = 0; e < contents_.effectorItems.size(); ++e)
      outline_.pointDependence.push_back("effector " + std::to_string(e + 1) + " (\"" +
                                         itemName_(contents_.effectorItems[e]) +
                                         "\") weighs the displacement by each point's distance");
  }

  // The saved text is the chosen entry of the object's weight maps: "<none>"
  // for none, empty for an entry past the list, the reader's "0" for a block
  // cut short. A delay of 0 frames delays nothing.
  void noteTimeWeightMap() {
    // All the conditions must hold together: a map "jaw" with offset 5 and at least one key gives
    // a line, while the same map with offset 0 or without keys gives none.
    const std::string &map = contents_.timeWeightMap;
    if (map.empty() || map == "<none>" || map == "0" || contents_.timeOffset == 0 ||
        contents_.keyMorphs.empty())
      return;
    outline_.pointDependence.push_back(
        "the sequence is delayed point by point by the time-weight map \"" + map +
        "\" (time offset " + std::to_string(contents_.timeOffset) + ")");
  }

  const BlockContents &contents_;
  const std::function<std::string(std::uint32_t)> &itemName_;
  std::vector<const GroupRecord *> groupsSeen_;
  MixOutline outline_;
};

} // namespace

MixOutline outlineMix(const json &block,
                      const std::function<std::string(std::uint32_t)> &itemName) {
  BlockContents contents = readBlock(block);
  return OutlineBuilder(contents, itemName).build();
}

} // namespace simhost
