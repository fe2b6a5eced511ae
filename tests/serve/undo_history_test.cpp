// The undo history's cost and its gestures: steps share what they did not
// change, the bound in bytes holds however large the block, and one gesture
// is one step.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "serve/undo_history.h"

namespace {

using nlohmann::json;

// A block like a keyed scene's: `slots` envelopes of `keys` keys, then one
// value per slot, the slider each edit moves.
json keyedBlock(int slots, int keys, int moved = -1, double value = 0.0) {
  json block = json::array();
  for (int slot = 0; slot < slots; ++slot) {
    json list = json::array();
    for (int key = 0; key < keys; ++key)
      list.push_back({{"time", key / 30.0}, {"value", slot + key / 1000.0}, {"shape", "tcb"}});
    block.push_back({{"envelope", {{"keys", list}}}});
    block.push_back({{"f", slot == moved ? value : 0.0}});
  }
  return block;
}

TEST(UndoHistory, StepsShareTheItemsTheyDidNotChange) {
  simhost::UndoHistory history;
  json block = keyedBlock(20, 200);
  std::size_t text = block.dump().size();
  history.settle(block);
  for (int edit = 1; edit <= 100; ++edit)
    ASSERT_TRUE(history.edited(keyedBlock(20, 200, edit % 20, edit)));
  EXPECT_EQ(history.undoSteps(), 100u);
  // A hundred whole copies would be 100 times the text; sharing keeps one
  // copy and what each step changed (one float and the list of items).
  EXPECT_LT(history.bytes(), text + 100 * (40 * 8 + 2 * 80));
  EXPECT_GT(history.bytes(), text);
  for (int edit = 99; edit >= 1; --edit)
    ASSERT_EQ(history.undo(), keyedBlock(20, 200, edit % 20, edit)) << edit;
  EXPECT_EQ(history.undo(), block);
}

// Cleared for another object, the history holds nothing of the last one:
// no step, no byte, no gesture for the next edit to grow, and no block to
// load until it is settled again.
TEST(UndoHistory, ClearedItHoldsNothingOfTheObjectBefore) {
  simhost::UndoHistory history;
  history.settle(keyedBlock(3, 4));
  ASSERT_TRUE(history.edited(keyedBlock(3, 4, 1, 0.5), "drag"));
  ASSERT_TRUE(history.undo());
  ASSERT_EQ(history.redoSteps(), 1u);
  ASSERT_TRUE(history.edited(keyedBlock(3, 4, 2, 0.5), "drag"));
  history.clear();
  EXPECT_EQ(history.undoSteps(), 0u);
  EXPECT_EQ(history.redoSteps(), 0u);
  EXPECT_EQ(history.bytes(), 0u);
  EXPECT_FALSE(history.settled());
  EXPECT_FALSE(history.undo());

  history.settle(keyedBlock(2, 2));
  ASSERT_TRUE(history.edited(keyedBlock(2, 2, 0, 0.25), "drag"));
  EXPECT_EQ(history.undoSteps(), 1u) << "the same gesture after a clear starts a new step";
  EXPECT_EQ(history.undo(), keyedBlock(2, 2));
}

// Each edit here changes a whole envelope, so each step holds a new copy of
// it: the oldest go when the bytes pass the bound, the newest always stays.
TEST(UndoHistory, TheBoundInBytesDropsTheOldestStepsButNeverTheLast) {
  auto block = [](int edit) { return json::array({std::string(100000, char('a' + edit % 26))}); };
  simhost::UndoHistory history({.steps = 100, .bytes = 1000000});
  history.settle(block(0));
  for (int edit = 1; edit <= 30; ++edit) {
    history.edited(block(edit));
    EXPECT_LE(history.bytes(), 1000000u) << edit;
  }
  EXPECT_EQ(history.undoSteps(), 8u); // nine blocks of 100,000 bytes and their bookkeeping
  EXPECT_EQ(history.undo(), block(29));

  simhost::UndoHistory tight({.steps = 100, .bytes = 1000});
  tight.settle(block(0));
  tight.edited(block(1));
  tight.edited(block(2));
  EXPECT_EQ(tight.undoSteps(), 1u);
  EXPECT_EQ(tight.undo(), block(1));
}

// Edits named by gestures, in order; each case gives the blocks after each
// edit (a number stands for a block) and the blocks undo walks back through.
TEST(UndoHistory, ConsecutiveEditsOfOneGestureAreOneStep) {
  struct Edit {
    int after;
    const char *gesture;
  };
  struct Case {
    const char *what;
    std::vector<Edit> edits;
    std::vector<int> undone; // the blocks undo gives, newest first
  };
  const Case cases[] = {
      {"a drag", {{1, "d1"}, {2, "d1"}, {3, "d1"}}, {0}},
      {"two drags", {{1, "d1"}, {2, "d1"}, {3, "d2"}, {4, "d2"}}, {2, 0}},
      {"without gestures", {{1, ""}, {2, ""}}, {1, 0}},
      {"a click between", {{1, "d1"}, {2, ""}, {3, "d1"}}, {2, 1, 0}},
      {"a click that changed nothing between", {{1, "d1"}, {1, ""}, {2, "d1"}}, {1, 0}},
      {"a drag back to where it began", {{1, "d1"}, {0, "d1"}}, {}},
      {"a drag back, then on", {{1, "d1"}, {0, "d1"}, {2, "d1"}}, {0}},
      {"a gesture starting with no change", {{0, "d1"}, {1, "d1"}, {2, "d1"}}, {0}},
      {"a second gesture that began with no change", {{1, "d1"}, {1, "d2"}, {2, "d2"}}, {1, 0}},
  };
  for (const Case &c : cases) {
    simhost::UndoHistory history;
    history.settle(json::array({0}));
    for (const Edit &edit : c.edits)
      history.edited(json::array({edit.after}), edit.gesture);
    EXPECT_EQ(history.undoSteps(), c.undone.size()) << c.what;
    for (int block : c.undone)
      EXPECT_EQ(history.undo(), json::array({block})) << c.what;
    EXPECT_FALSE(history.undo()) << c.what;
  }
}

// After an undo the same gesture starts a new step: what was undone stays undone.
TEST(UndoHistory, AnUndoEndsTheGesture) {
  simhost::UndoHistory history;
  history.settle(json::array({0}));
  history.edited(json::array({1}), "d1");
  history.edited(json::array({2}), "d1");
  history.edited(json::array({3}), "d2");
  EXPECT_EQ(history.undo(), json::array({2}));
  history.edited(json::array({5}), "d1");
  EXPECT_EQ(history.redoSteps(), 0u);
  EXPECT_EQ(history.undo(), json::array({2}));
  EXPECT_EQ(history.undo(), json::array({0}));
}

} // namespace
