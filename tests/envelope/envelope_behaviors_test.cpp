// What an envelope does before its first and after its last key.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "envelope_test_support.h"

namespace {

using namespace envelope_test;
using simhost::Behavior;

constexpr double kTight = 1e-12;

struct BehaviorCase {
  const char *name;
  Behavior behavior;
  double t;
  double expected;
};

// Linear keys (1, 1), (2, 3), (3, 2): the range starts at 1, not 0, and is 2
// long, so a fold that assumes a start at 0 shows. Between keys the curve is
// a straight line: f(1.5) = 2, f(2.5) = 2.5.
Envelope threeLinearKeys(Behavior behavior) {
  Envelope envelope = envelopeOf(
      {key(1, 1, KeyShape::Linear), key(2, 3, KeyShape::Linear), key(3, 2, KeyShape::Linear)});
  envelope.setPre(behavior);
  envelope.setPost(behavior);
  return envelope;
}

class OutsideTheKeys : public testing::TestWithParam<BehaviorCase> {};

TEST_P(OutsideTheKeys, MatchesTheHandValue) {
  const BehaviorCase &c = GetParam();
  EXPECT_NEAR(threeLinearKeys(c.behavior).evaluate(c.t), c.expected, kTight);
}

INSTANTIATE_TEST_SUITE_P(
    EnvelopeBehaviors, OutsideTheKeys,
    testing::Values(BehaviorCase{"ResetBefore", Behavior::Reset, 0.5, 0.0},
                    BehaviorCase{"ResetAfter", Behavior::Reset, 3.5, 0.0},
                    BehaviorCase{"ConstantBefore", Behavior::Constant, -7, 1.0},
                    BehaviorCase{"ConstantAfter", Behavior::Constant, 9, 2.0},
                    // 0.5 lies one period before 2.5.
                    BehaviorCase{"RepeatBefore", Behavior::Repeat, 0.5, 2.5},
                    // -3.5 lies three periods before 2.5.
                    BehaviorCase{"RepeatFarBefore", Behavior::Repeat, -3.5, 2.5},
                    BehaviorCase{"RepeatAfter", Behavior::Repeat, 3.5, 2.0},
                    // One period back (odd): 2.5 mirrored in the range is 1.5.
                    BehaviorCase{"OscillateBefore", Behavior::Oscillate, 0.5, 2.0},
                    // Two periods back (even): 2.5, not mirrored.
                    BehaviorCase{"OscillateTwoBefore", Behavior::Oscillate, -1.5, 2.5},
                    // One period on: 1.5 mirrored is 2.5.
                    BehaviorCase{"OscillateAfter", Behavior::Oscillate, 3.5, 2.5},
                    BehaviorCase{"OscillateTwoAfter", Behavior::Oscillate, 5.5, 2.0},
                    // Each period shifts by last - first = 1: f(2.5) - 1.
                    BehaviorCase{"OffsetBefore", Behavior::OffsetRepeat, 0.5, 1.5},
                    BehaviorCase{"OffsetAfter", Behavior::OffsetRepeat, 3.5, 3.0},
                    BehaviorCase{"OffsetTwoAfter", Behavior::OffsetRepeat, 5.5, 4.0},
                    // Slope of the first span, 2 per second, backwards from (1, 1).
                    BehaviorCase{"LinearBefore", Behavior::Linear, 0.5, 0.0},
                    // Slope of the last span, -1 per second, onwards from (3, 2).
                    BehaviorCase{"LinearAfter", Behavior::Linear, 4.5, 0.5}),
    [](const testing::TestParamInfo<BehaviorCase> &param) { return param.param.name; });

TEST(EnvelopeBehaviors, OffsetRepeatJoinsThePeriodsWithoutAJump) {
  Envelope envelope = threeLinearKeys(Behavior::OffsetRepeat);
  EXPECT_NEAR(envelope.evaluate(3 + 1e-9), 2.0, 1e-8);
  EXPECT_NEAR(envelope.evaluate(1 - 1e-9), 1.0, 1e-8);
}

// Linear behaviour follows the end keys' own tangents. TCB with tension 0.5:
// out at the first key = 0.5 * (1 - 0) over a 2 s span: 0.25 per second; in at
// the last key = 0.5 * (4 - 1) over 2 s: 0.75 per second.
TEST(EnvelopeBehaviors, LinearFollowsTheEndKeysTangents) {
  Envelope envelope =
      envelopeOf({withTcb(key(0, 0), 0.5, 0, 0), key(2, 1), withTcb(key(4, 4), 0.5, 0, 0)});
  envelope.setPre(Behavior::Linear);
  envelope.setPost(Behavior::Linear);
  EXPECT_NEAR(envelope.evaluate(-2), -0.5, kTight);
  EXPECT_NEAR(envelope.evaluate(6), 5.5, kTight);
}

TEST(EnvelopeBehaviors, LinearAfterASteppedKeyHolds) {
  Envelope envelope = envelopeOf({key(0, 0), key(1, 3, KeyShape::Stepped)});
  envelope.setPost(Behavior::Linear);
  EXPECT_EQ(envelope.evaluate(10), 3.0);
}

// A 2D Bezier end key continues along its handle: (-0.5, -1) is a slope of 2.
TEST(EnvelopeBehaviors, LinearAfterABezier2DKeyFollowsItsHandle) {
  Envelope envelope =
      envelopeOf({key(0, 0), withParams(key(1, 3, KeyShape::Bezier2D), -0.5, -1, 0, 0)});
  envelope.setPost(Behavior::Linear);
  EXPECT_NEAR(envelope.evaluate(2), 5.0, kTight);
}

TEST(EnvelopeBehaviors, EndKeysThemselvesAreNotOutside) {
  Envelope envelope = threeLinearKeys(Behavior::Reset);
  EXPECT_EQ(envelope.evaluate(1), 1.0);
  EXPECT_EQ(envelope.evaluate(3), 2.0);
}

TEST(EnvelopeBehaviors, EmptyEnvelopeIsZeroEverywhere) {
  Envelope envelope;
  envelope.setPre(Behavior::Linear);
  envelope.setPost(Behavior::OffsetRepeat);
  for (double t : {-5.0, 0.0, 5.0})
    EXPECT_EQ(envelope.evaluate(t), 0.0);
}

TEST(EnvelopeBehaviors, OneKeyGivesItsValueWhateverTheBehaviours) {
  for (Behavior behavior :
       {Behavior::Reset, Behavior::Repeat, Behavior::OffsetRepeat, Behavior::Linear}) {
    Envelope envelope = envelopeOf({key(2, 0.7)});
    envelope.setPre(behavior);
    envelope.setPost(behavior);
    EXPECT_EQ(envelope.evaluate(-10), 0.7);
    EXPECT_EQ(envelope.evaluate(20), 0.7);
  }
}

TEST(EnvelopeBehaviors, NonFiniteTimesGiveNoGarbageIndex) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(threeLinearKeys(Behavior::Constant).evaluate(nan)));
  EXPECT_EQ(threeLinearKeys(Behavior::Constant).evaluate(inf), 2.0);
  EXPECT_EQ(threeLinearKeys(Behavior::Constant).evaluate(-inf), 1.0);
  for (Behavior behavior : {Behavior::Repeat, Behavior::Oscillate, Behavior::OffsetRepeat})
    EXPECT_TRUE(std::isnan(threeLinearKeys(behavior).evaluate(inf)));
}

} // namespace
