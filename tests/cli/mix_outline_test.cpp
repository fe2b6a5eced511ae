// What --gltf reads from an instance's saved block: the morphs the mix uses,
// in order of first use, and the features that make it depend on the point;
// a block cut short or of the wrong kinds gives what was read before.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "commands/mix_outline.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

json fixtureState(const std::string &scene, std::size_t item = 0) {
  json file = json::parse(std::ifstream(testing_paths::sourcePath(scene)));
  return file["items"][item]["displacement"]["state"];
}

std::string nameOf(std::uint32_t id) {
  return "item " + std::to_string(id);
}

TEST(MixOutline, NamesTheMorphsInOrderOfFirstUseAndWhatDependsOnThePoint) {
  simhost::MixOutline mix =
      simhost::outlineMix(fixtureState("tests/fixtures/gltf/mix.json"), nameOf);
  // The mixer list (the group "G:pair" by its members "bump" and "lift"),
  // then the keys: nothing new there.
  EXPECT_EQ(mix.morphNames, (std::vector<std::string>{"wave", "lift", "spin", "bump", "<base>"}));
  EXPECT_TRUE(mix.pointDependence.empty());

  simhost::MixOutline example = simhost::outlineMix(fixtureState("examples/example.json"), nameOf);
  EXPECT_EQ(example.pointDependence,
            (std::vector<std::string>{
                "mixer slot 1 (\"lift\") has a mask texture",
                "effector 1 (\"item 268435458\") weighs the displacement by each point's distance",
                "the sequence is delayed point by point by the time-weight map \"delay\" (time "
                "offset 10)"}));
}

TEST(MixOutline, ABlockCutShortOrOfTheWrongKindsGivesWhatWasReadBefore) {
  json whole = fixtureState("tests/fixtures/gltf/effector.json");
  std::vector<std::string> complete = simhost::outlineMix(whole, nameOf).morphNames;
  // Cut before its group's record, the slot "G:pair" can only name a map.
  complete.push_back("G:pair");
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    json cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
    for (const std::string &name : simhost::outlineMix(cut, nameOf).morphNames)
      EXPECT_NE(std::find(complete.begin(), complete.end(), name), complete.end())
          << name << " at length " << length;
  }
  for (const json &broken : {json(nullptr), json(7), json::array({json::array()}),
                             json::array({{{"s", "2257"}}, {{"i", "nine"}}}),
                             json::array({{{"s", "2257"}}, {{"i", 1000000000}}}),
                             json::array({{{"s", "2257"}}, {{"i", -3}}, {{"f", 1.0}}})})
    EXPECT_TRUE(simhost::outlineMix(broken, nameOf).morphNames.empty()) << broken;
}

} // namespace
