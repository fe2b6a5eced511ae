// The sheet example script: run from nothing on the example object, its
// dump as checked in, and a saved state holding what the user did on the
// sheet and with the keys' clipboard.
#include <gtest/gtest.h>

#include "script_scenario.h"

namespace {

using namespace scenario;

class SheetScript : public ScriptScenario {
protected:
  SheetScript() : ScriptScenario("kova-sheet") {}
};

// The saved items in order, as texts, to find runs of them.
std::string joined(const json &state) {
  std::string text;
  for (const json &item : state)
    text += item.dump() + " ";
  return text;
}

TEST_F(SheetScript, DragsASlotAndPastesAKeyAsTheDumpShows) {
  ASSERT_TRUE(replayExample("sheet", "--fresh"));
  json scene = readJson(at("saved.json"));
  std::string state = joined(stateOf(scene));
  // Two keys of "bulge", at frame 10 and pasted at 20.
  EXPECT_NE(state.find("{\"f\":10.0} {\"i\":3} {\"s\":\"bulge\"}"), std::string::npos) << state;
  EXPECT_NE(state.find("{\"f\":20.0} {\"i\":3} {\"s\":\"bulge\"}"), std::string::npos) << state;
  // "wave" dragged to 60 percent and keyed there.
  EXPECT_NE(state.find("{\"f\":" + json(double(0.6f)).dump() + "} {\"s\":\"wave\"}"),
            std::string::npos)
      << state;
}

} // namespace
