// The sequence's frame at a point: looped over the last key, delayed by the
// time-weight map.
#include "deform/sequence_time.h"

#include <gtest/gtest.h>

#include <cmath>

#include "deform_fixture.h"
#include "host/callbacks.h"
#include "model/mixer_records.h"

namespace {

// The wrap as a loop of subtractions: the reference for ordinary values.
double subtractWhileAbove(double t, double loopEnd) {
  while (t > loopEnd)
    t -= loopEnd;
  return t;
}

// The rates artists use; only 24 turns every whole frame back exactly.
const double artistRates[] = {24, 25, 29.97, 30, 60};

TEST(FrameAtTime, WholeFramesComeBackWholeAndSubFramesKeepTheirFraction) {
  for (double fps : artistRates)
    for (int frame = -100; frame <= 100000; ++frame) {
      ASSERT_EQ(frameAtTime(fps, frame / fps), frame) << frame << " at " << fps << " fps";
      for (double fraction : {0.001, 0.25, 0.5, 0.999}) {
        double subFrame = frame + fraction;
        ASSERT_NEAR(frameAtTime(fps, subFrame / fps), subFrame, 1e-9) << subFrame << " at " << fps;
      }
    }
  EXPECT_TRUE(std::isnan(frameAtTime(30, NAN)));
  EXPECT_EQ(frameAtTime(30, INFINITY), INFINITY);
}

TEST(LoopedFrame, MatchesRepeatedSubtractionForOrdinaryFrames) {
  const double delays[] = {0.0, 35.0, 35.0f * 0.3f, 17.5};
  const double lastKeys[] = {20.0, 10.0, 1.0, 0.5};
  const double frames[] = {-5, 0, 5, 19.5, 20, 20.25, 25, 40, 45, 59.375, 100, 1000.25, 123456};
  for (double last : lastKeys)
    for (double delay : delays)
      for (double t : frames) {
        double loopEnd = last + delay;
        EXPECT_EQ(loopedFrame(t, loopEnd), subtractWhileAbove(t, loopEnd))
            << t << " over " << loopEnd;
      }
}

TEST(LoopedFrame, NoWrapAtTheEndAndNoEndlessWrap) {
  EXPECT_EQ(loopedFrame(20, 20), 20);
  EXPECT_EQ(loopedFrame(40, 20), 20);
  EXPECT_EQ(loopedFrame(25, 20), 5);
  EXPECT_EQ(loopedFrame(25, 0), 25);
  EXPECT_EQ(loopedFrame(25, -10), 25);
  EXPECT_EQ(loopedFrame(INFINITY, 20), INFINITY);
  EXPECT_TRUE(std::isnan(loopedFrame(NAN, 20)));
  // A frame far beyond the loop takes no longer than a near one.
  double far = loopedFrame(1e300, 0.3);
  EXPECT_GT(far, 0.0);
  EXPECT_LE(far, 0.3);
}

// Keys at 0 (no morph), 10 ("up", (0, 0, 1)) and 20 ("up" × 3), linear.
class SequenceAtPoint : public DeformTest {
protected:
  void SetUp() override {
    DeformTest::SetUp();
    for (std::size_t point = 0; point < 3; ++point)
      setMapValue("MORF", "up", point, {0, 0, 1});
    addKey("<base>", 0, 1);
    addKey("up", 10, 1);
    addKey("up", 20, 3);
    instance->interpolation = Interpolation::Linear;
  }

  // The sequence's z at the point for the frame.
  double zAt(int frame, std::size_t point = 1) {
    newFrame(frame);
    return displaced(point).z;
  }

  // The same at a scene rate, the time given as the host gives it.
  double zAtRate(double fps, int frame) {
    host.scene().framesPerSecond = fps;
    host.service(LWSCENEINFO_GLOBAL); // the host's record follows the scene when fetched
    kovaNewTime(instance, frame, frame / fps);
    return displaced(1).z;
  }

  MorphKey *key(int index) { return static_cast<MorphKey *>(instance->keys->nextNode(index + 1)); }
};

TEST_F(SequenceAtPoint, ALoopEndingOnAWholeFrameDoesNotWrapThereAtAnyRate) {
  instance->loopSequence = 1;
  key(2)->setFrame(31);
  for (double fps : artistRates) {
    EXPECT_DOUBLE_EQ(zAtRate(fps, 31), 3.0) << fps << " fps";
    EXPECT_DOUBLE_EQ(zAtRate(fps, 62), 3.0) << fps << " fps";
    EXPECT_DOUBLE_EQ(zAtRate(fps, 41), 1.0) << fps << " fps";
  }
}

// With interpolation "none" a span takes the code of its end key; the span
// after the key uses code 2 (nothing), so a frame read a hair late shows 0.
TEST_F(SequenceAtPoint, AKeyIsShownOnItsOwnFrameAtAnyRate) {
  instance->interpolation = Interpolation::PerKey;
  key(1)->setInterpolation(Interpolation::Linear);
  key(2)->setInterpolation(Interpolation::NoCurve);
  for (double fps : artistRates)
    for (int frame : {7, 28, 31, 61}) {
      key(1)->setFrame(frame);
      key(2)->setFrame(frame + 12);
      EXPECT_DOUBLE_EQ(zAtRate(fps, frame), 1.0) << "key at " << frame << ", " << fps << " fps";
    }
}

TEST_F(SequenceAtPoint, LoopShowsTheSequenceAgainAfterTheLastKey) {
  EXPECT_DOUBLE_EQ(zAt(25), 3.0);
  instance->loopSequence = 1;
  struct Case {
    int frame;
    double z;
  } cases[] = {{5, 0.5}, {20, 3.0}, {25, 0.5}, {40, 3.0}, {45, 0.5}, {55, 2.0}};
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(zAt(c.frame), c.z) << c.frame;
  instance->loopSequence = 2; // only exactly 1 loops
  EXPECT_DOUBLE_EQ(zAt(25), 3.0);
}

TEST_F(SequenceAtPoint, LoopNeedsTwoKeysAndALastKeyAfterFrameZero) {
  instance->loopSequence = 1;
  MorphKey *first = instance->keys->nextKey();
  MorphKey *middle = first->nextKey();
  middle->nextKey()->unlinkAndDelete();
  first->unlinkAndDelete();
  EXPECT_DOUBLE_EQ(zAt(25), 1.0); // one key: no wrap, the key holds
  // Keys at -20 and 0: the loop would end at 0 and never bring 25 down.
  middle->setFrame(0);
  addKey("<base>", -20, 1);
  instance->keys->sortByFrame();
  EXPECT_DOUBLE_EQ(zAt(25), 1.0);
  EXPECT_DOUBLE_EQ(zAt(-10), 0.5);
}

TEST_F(SequenceAtPoint, AHugeTimeLoopsAtOnce) {
  instance->loopSequence = 1;
  kovaNewTime(instance, 0, 1e15 / framesPerSecond + 5.0 / framesPerSecond);
  EXPECT_NEAR(displaced(1).z, 0.5, 1e-6);
}

TEST_F(SequenceAtPoint, TimeWeightDelaysThePointBy35FramesAtFullWeight) {
  setMapValue("WGHT", "late", 1, {1.0f});
  setMapValue("WGHT", "late", 2, {0.0f});
  useWeightMaps({"late"});
  instance->timeWeightMap = 1;
  // Frame 45 is frame 10 for a point 35 frames late.
  EXPECT_DOUBLE_EQ(zAt(45, 1), 1.0);
  EXPECT_DOUBLE_EQ(zAt(45, 2), 3.0);
  EXPECT_DOUBLE_EQ(zAt(45, 0), 3.0); // no value: never late
  EXPECT_DOUBLE_EQ(zAt(40, 1), 0.5);
  EXPECT_DOUBLE_EQ(zAt(20, 1), 0.0); // before the shifted head's span ends
  instance->inverseMap = 1;
  EXPECT_DOUBLE_EQ(zAt(45, 1), 3.0);
  EXPECT_DOUBLE_EQ(zAt(45, 2), 1.0);
  EXPECT_DOUBLE_EQ(zAt(45, 0), 3.0);
}

TEST_F(SequenceAtPoint, WeightsBetweenAndOutsideTheRange) {
  setMapValue("WGHT", "late", 0, {-2.0f});
  setMapValue("WGHT", "late", 1, {0.5f});
  useWeightMaps({"late"});
  instance->timeWeightMap = 1;
  instance->timeOffset = 10;
  EXPECT_DOUBLE_EQ(zAt(15, 1), 1.0); // 5 frames late
  EXPECT_DOUBLE_EQ(zAt(15, 0), 2.0); // a negative weight counts as 0
  instance->inverseMap = 1;
  EXPECT_DOUBLE_EQ(zAt(15, 0), 0.5); // 1 - 0: ten frames late
}

TEST_F(SequenceAtPoint, LoopEndsLaterForALatePoint) {
  setMapValue("WGHT", "late", 1, {1.0f});
  useWeightMaps({"late"});
  instance->timeWeightMap = 1;
  instance->loopSequence = 1;
  // The loop ends at 20 + 35: frame 100 wraps to 45, which is 10 for this point.
  EXPECT_DOUBLE_EQ(zAt(100, 1), 1.0);
  EXPECT_DOUBLE_EQ(zAt(100, 0), 3.0); // 100 wraps to 20 on time
}

TEST_F(SequenceAtPoint, AnIndexBeyondTheWeightMapsMeansNoDelay) {
  setMapValue("WGHT", "late", 1, {1.0f});
  useWeightMaps({"late"});
  instance->timeWeightMap = 2;
  EXPECT_DOUBLE_EQ(zAt(45, 1), 3.0);
  instance->timeWeightMap = -1;
  EXPECT_DOUBLE_EQ(zAt(45, 1), 3.0);
  useWeightMaps({"gone"});
  instance->timeWeightMap = 1;
  EXPECT_DOUBLE_EQ(zAt(45, 1), 3.0);
}

TEST_F(SequenceAtPoint, AWeightMapWiderThanTheReadBufferHoldsNoValue) {
  simhost::VertexMap &wide = face->mesh->addMap(LWVMAP_WGHT, "wide", 20);
  float values[20];
  for (float &v : values)
    v = 1.0f;
  wide.set(1, values);
  useWeightMaps({"wide"});
  instance->timeWeightMap = 1;
  EXPECT_DOUBLE_EQ(zAt(45, 1), 3.0);
}

} // namespace
