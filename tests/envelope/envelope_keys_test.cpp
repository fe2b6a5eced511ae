// Editing an envelope: key order, key identity, the change hook and copies.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <utility>

#include "envelope_test_support.h"

namespace {

using namespace envelope_test;
using simhost::Behavior;

// Checks the editing side of an envelope: that its keys stay sorted by time with one key per time,
// that a key keeps its address while others change, and that copies and assignments treat the
// curve and the change hook differently. The tests build an envelope with addKey or envelopeOf,
// edit it, then read it back through key, indexOf, findKey or evaluate. Hook tests count calls in
// a local variable that the lambda captures by reference, so the counter must outlive the edits.
std::vector<double> timesOf(const Envelope &envelope) {
  std::vector<double> times;
  for (std::size_t i = 0; i < envelope.keyCount(); ++i)
    times.push_back(envelope.key(i).time);
  return times;
}

TEST(EnvelopeKeys, StayInTimeOrderWhateverTheInsertionOrder) {
  Envelope envelope;
  envelope.addKey(2, 20);
  envelope.addKey(0, 0);
  envelope.addKey(1, 10);
  EXPECT_EQ(timesOf(envelope), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(envelope.key(1).value, 10);
}

TEST(EnvelopeKeys, AddingAtAnExistingTimeSetsOnlyTheValue) {
  // Shape and tension differ here from what addKey(time, value) could set, so a key rebuilt from
  // scratch would show up in the checks below.
  Envelope envelope = envelopeOf({withTcb(key(1, 5, KeyShape::Linear), 0.5, 0, 0)});
  const EnvelopeKey &first = envelope.key(0);
  const EnvelopeKey &again = envelope.addKey(1, 7);
  // Same address, not merely equal fields: the existing key is updated in place and its reference
  // stays valid.
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(envelope.keyCount(), 1u);
  EXPECT_EQ(again.value, 7);
  EXPECT_EQ(again.shape, KeyShape::Linear);
  EXPECT_EQ(again.tension, 0.5);
}

TEST(EnvelopeKeys, AddingAFullKeyAtAnExistingTimeReplacesAllItsFields) {
  Envelope envelope = envelopeOf({withTcb(key(1, 5), 0.5, 0.5, 0.5)});
  // Unlike the time and value form, this one carries a whole key, so the old tension of 0.5 gives
  // way to the new key's 0.
  envelope.addKey(key(1, 6, KeyShape::Stepped));
  ASSERT_EQ(envelope.keyCount(), 1u);
  EXPECT_EQ(envelope.key(0).shape, KeyShape::Stepped);
  EXPECT_EQ(envelope.key(0).tension, 0.0);
}

// Keys read from a file come in any order and are sorted once; the result
// is that of adding them one by one: a later key at a time already present
// gives that key its fields, and keys already there keep their addresses.
TEST(EnvelopeKeys, AddingManyAtOnceEndsAsAddingThemOneByOne) {
  using Keys = std::vector<std::pair<double, double>>; // time, value
  // Between them the cases cover reversed input, sorted input, a time repeated within the batch (2
  // comes twice and the later 21 wins), a mix with present keys (3 goes from 0 to 31 while 1 keeps
  // 0), and an empty batch.
  struct Case {
    std::vector<double> present; // each with the value 0
    Keys added, result;
  } cases[] = {
      {{},
       {{4, 40}, {3, 30}, {2, 20}, {1, 10}, {0, 0}},
       {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}}},
      {{}, {{0, 0}, {1, 10}}, {{0, 0}, {1, 10}}},
      {{}, {{2, 20}, {0, 0}, {2, 21}, {1, 10}}, {{0, 0}, {1, 10}, {2, 21}}},
      {{1, 3}, {{4, 40}, {2, 20}, {0, 0}, {3, 31}}, {{0, 0}, {1, 0}, {2, 20}, {3, 31}, {4, 40}}},
      {{5}, {}, {{5, 0}}},
  };
  for (const Case &c : cases) {
    Envelope envelope;
    for (double time : c.present)
      envelope.addKey(time, 0);
    // Addresses are taken before the batch goes in, so the check after it can tell an updated key
    // from one that was swapped for a new object.
    std::vector<const EnvelopeKey *> before;
    for (std::size_t i = 0; i < envelope.keyCount(); ++i)
      before.push_back(&envelope.key(i));
    std::vector<EnvelopeKey> added;
    for (auto [time, value] : c.added)
      added.push_back(key(time, value));
    envelope.addKeys(added);
    Keys result;
    for (std::size_t i = 0; i < envelope.keyCount(); ++i)
      result.emplace_back(envelope.key(i).time, envelope.key(i).value);
    EXPECT_EQ(result, c.result);
    // indexOf finds a key by identity, so an empty result means the object at that address no
    // longer belongs to the envelope.
    for (const EnvelopeKey *key : before)
      EXPECT_TRUE(envelope.indexOf(*key)) << "a key present before was replaced";
  }
  Envelope refused;
  // The valid key stands first on purpose: had keys gone in one at a time, it would already be
  // present when the infinite time throws.
  EXPECT_THROW(refused.addKeys({key(1, 0), key(std::numeric_limits<double>::infinity(), 0)}),
               std::invalid_argument);
  EXPECT_EQ(refused.keyCount(), 0u) << "nothing is added when one time cannot be ordered";
}

// The host hands out key addresses as handles.
TEST(EnvelopeKeys, KeepTheirAddressWhileOthersComeAndGo) {
  Envelope envelope;
  const EnvelopeKey &middle = envelope.addKey(5, 1);
  // Ten keys land before time 5 (0 to 0.9) and ten after it (20 to 29), so the middle key's index
  // shifts from 0 to 10 while its address must hold.
  for (int i = 0; i < 20; ++i)
    envelope.addKey(i < 10 ? i * 0.1 : 10 + i, i);
  // Removing the key at time 0 moves the middle key down to index 9.
  envelope.removeKey(0);
  EXPECT_EQ(middle.time, 5);
  ASSERT_TRUE(envelope.indexOf(middle));
  EXPECT_EQ(&envelope.key(*envelope.indexOf(middle)), &middle);
  EXPECT_EQ(envelope.findKey(5), envelope.indexOf(middle));
  // findKey wants an exact time; it does not settle for the nearest key.
  EXPECT_FALSE(envelope.findKey(5.5));
  EXPECT_FALSE(Envelope().indexOf(middle));
}

TEST(EnvelopeKeys, SetKeyMovesTheKeyAndReplacesOneAtItsNewTime) {
  Envelope envelope = envelopeOf({key(0, 0), key(1, 1), key(2, 2), key(3, 3)});
  const EnvelopeKey &moved = envelope.key(0);
  // A copy, since the envelope hands out const keys: a change of time has to pass through setKey,
  // which keeps the order.
  EnvelopeKey fields = moved;
  fields.time = 2;
  fields.value = 9;
  EXPECT_EQ(&envelope.setKey(0, fields), &moved);
  // Four keys become three: the one from time 0 takes the place of the one at 2, and now sits at
  // index 1, after time 1.
  EXPECT_EQ(timesOf(envelope), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(envelope.evaluate(2), 9);
  EXPECT_EQ(envelope.indexOf(moved), 1u);
}

TEST(EnvelopeKeys, RejectsTimesThatCannotBeOrdered) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Envelope envelope = envelopeOf({key(0, 0), key(1, 1)});
  EXPECT_THROW(envelope.addKey(nan, 1), std::invalid_argument);
  EXPECT_THROW(envelope.addKey(std::numeric_limits<double>::infinity(), 1), std::invalid_argument);
  EXPECT_THROW(envelope.setKey(0, key(nan, 5)), std::invalid_argument);
  // Each refused call leaves the curve as it was, including key 0, which was offered the value 5
  // along with the bad time.
  EXPECT_EQ(timesOf(envelope), (std::vector<double>{0, 1}));
  EXPECT_EQ(envelope.key(0).value, 0);
}

TEST(EnvelopeKeys, BadIndicesThrow) {
  Envelope envelope = envelopeOf({key(0, 0)});
  // With one key, index 1 is the first past the end.
  EXPECT_THROW(envelope.key(1), std::out_of_range);
  EXPECT_THROW(envelope.removeKey(1), std::out_of_range);
  EXPECT_THROW(envelope.setKey(1, key(0, 0)), std::out_of_range);
  EXPECT_EQ(envelope.keyCount(), 1u);
}

TEST(EnvelopeKeys, RemovingTheMiddleKeyReshapesTheCurve) {
  Envelope envelope = envelopeOf(
      {key(0, 0, KeyShape::Linear), key(1, 5, KeyShape::Linear), key(2, 2, KeyShape::Linear)});
  envelope.removeKey(1);
  EXPECT_EQ(envelope.keyCount(), 2u);
  // The line now runs straight from (0, 0) to (2, 2), giving 1 at the middle where the removed key
  // held 5.
  EXPECT_DOUBLE_EQ(envelope.evaluate(1), 1.0);
}

TEST(EnvelopeChangeHook, FiresOnceAfterEveryChange) {
  Envelope envelope;
  int calls = 0;
  std::size_t keysSeen = 0;
  // The hook reads the envelope itself, so keysSeen shows the state at the moment of the call.
  envelope.setOnChange([&] {
    ++calls;
    keysSeen = envelope.keyCount();
  });
  envelope.addKey(0, 1);
  EXPECT_EQ(keysSeen, 1u) << "runs after the change, not before";
  envelope.addKey(0, 2);
  envelope.addKey(key(1, 1));
  envelope.setKey(1, key(2, 1));
  envelope.setPre(Behavior::Repeat);
  envelope.setPost(Behavior::Reset);
  envelope.removeKey(0);
  // Building this one adds nothing to the count, as the hook belongs to envelope alone.
  Envelope other = envelopeOf({key(0, 0)});
  envelope.copyCurveFrom(other);
  envelope = other;
  envelope = envelopeOf({key(3, 3)});
  // Three addKey calls, one setKey, setPre, setPost, one removeKey, copyCurveFrom and two
  // assignments make ten.
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(envelope.changeCount(), 10u);
  envelope.evaluate(0.5);
  EXPECT_EQ(calls, 10) << "evaluation is no change";
}

TEST(EnvelopeCopy, CopiesTheCurveDeeplyButNotTheHook) {
  Envelope original = envelopeOf({key(0, 0), key(1, 1, KeyShape::Stepped)});
  original.name = "curve";
  original.setPost(Behavior::Oscillate);
  int originalCalls = 0;
  original.setOnChange([&] { ++originalCalls; });

  Envelope copy = original;
  EXPECT_EQ(copy.name, "curve");
  EXPECT_EQ(copy.post(), Behavior::Oscillate);
  EXPECT_EQ(copy.keyCount(), 2u);
  // Different addresses prove that the copy owns its keys.
  EXPECT_NE(&copy.key(0), &original.key(0));
  copy.addKey(0.5, 3);
  copy.removeKey(0);
  // Neither edit of the copy reached the original's hook.
  EXPECT_EQ(originalCalls, 0);
  EXPECT_EQ(original.keyCount(), 2u);
}

TEST(EnvelopeCopy, AssignmentKeepsTheTargetsHook) {
  Envelope target;
  int calls = 0;
  target.setOnChange([&] { ++calls; });
  Envelope source = envelopeOf({key(0, 4)});
  source.name = "source";
  target = source;
  EXPECT_EQ(target.name, "source");
  // The assignment itself counts as one change, however much it replaces.
  EXPECT_EQ(calls, 1);
  target.addKey(1, 1);
  EXPECT_EQ(calls, 2);
}

TEST(EnvelopeCopy, CopyCurveFromKeepsNameAndHook) {
  Envelope target;
  target.name = "KV1:K:smile:0";
  int calls = 0;
  target.setOnChange([&] { ++calls; });
  Envelope source = envelopeOf({key(0, 4), key(1, 5)});
  source.name = "other";
  source.setPre(Behavior::Linear);
  target.copyCurveFrom(source);
  EXPECT_EQ(target.name, "KV1:K:smile:0");
  EXPECT_EQ(target.pre(), Behavior::Linear);
  // Exact equality is fair here: both hold the same keys and so do the same arithmetic.
  EXPECT_EQ(target.evaluate(0.5), source.evaluate(0.5));
  EXPECT_EQ(calls, 1);
}

TEST(EnvelopeCopy, MoveConstructionTakesTheHookAlong) {
  Envelope envelope;
  int calls = 0;
  envelope.setOnChange([&] { ++calls; });
  // Construction has no earlier hook to keep, unlike assignment, so the source's comes along.
  Envelope moved = std::move(envelope);
  moved.addKey(0, 1);
  EXPECT_EQ(calls, 1);
}

TEST(EnvelopeCopy, MoveAssignmentKeepsTheTargetsHook) {
  Envelope target;
  int calls = 0;
  target.setOnChange([&] { ++calls; });
  target = envelopeOf({key(0, 4)});
  EXPECT_EQ(calls, 1);
  target.addKey(1, 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(target.keyCount(), 2u);
}

} // namespace
