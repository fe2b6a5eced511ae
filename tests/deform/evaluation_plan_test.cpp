// The frame's evaluation plan against the walk over the lists: a pass through
// the points in order (which the plan answers) must give the same bits as the
// points taken in reverse (which drops the plan and walks the lists), over a
// mesh of several blocks of summed-ahead points, with dense, partly filled,
// sparse and SPOT maps, negative and non-finite slot values and a sequence
// read at one frame or delayed per point.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "deform/block_sums.h"
#include "deform/point_displacement.h"
#include "deform_fixture.h"
#include "host/callbacks.h"
#include "services/handles.h"
#include "services/mesh_info.h"

namespace {

constexpr std::size_t pointCount = 5000;

class EvaluationPlanTest : public DeformTest {
protected:
  void SetUp() override {
    DeformTest::SetUp();
    face->mesh->points.clear();
    for (std::size_t p = 0; p < pointCount; ++p) {
      float k = float(p);
      face->mesh->points.push_back({0.001f * k, std::sin(0.01f * k), 0.5f});
    }
    for (std::size_t p = 0; p < pointCount; ++p) {
      float k = float(p);
      setMapValue("MORF", "full", p, {0.1f * std::cos(k), 0.3f, -0.2f * std::sin(k)});
      if (p % 5 != 2)
        setMapValue("MORF", "most", p, {0.7f, -0.01f * k, 0.25f});
      if (p % 10 == 3 || p == 2047 || p == 2048)
        setMapValue("MORF", "few", p, {-1.3f, 0.9f, 0.001f * k});
      if (p % 7 == 0)
        setMapValue("SPOT", "spot", p, {0.002f * k, 1.0f, 0.4f});
      if ((p >= 1000 && p < 1100) || (p >= 2040 && p < 2100)) // runs, one across blocks
        setMapValue("MORF", "region", p, {0.01f * std::sin(k), -0.4f, 0.002f * k});
      if (p % 3 != 0)
        setMapValue("WGHT", "delay", p, {float(p % 11) / 10.0f});
    }
    useWeightMaps({"delay"});
  }

  MixerSlot *slot(const char *morphName, double amount) {
    MixerSlot *added = addSlot(morphName, amount);
    added->setKeyValue(amount);
    return added;
  }

  Vec3 evaluate(simhost::MeshInfo &info, std::size_t point) {
    LWDisplacementAccess access{};
    const simhost::Point &position = face->mesh->points[point];
    for (int i = 0; i < 3; ++i)
      access.oPos[i] = access.source[i] = position[std::size_t(i)];
    access.point = simhost::toPointId(point);
    access.info = &info;
    kovaEvaluate(instance, &access);
    return Vec3(access.source[0], access.source[1], access.source[2]);
  }

  std::vector<Vec3> pass(int frame, bool inOrder) {
    newFrame(frame);
    simhost::MeshInfo info(face->mesh.get());
    std::vector<Vec3> moved(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i) {
      std::size_t point = inOrder ? i : pointCount - 1 - i;
      moved[point] = evaluate(info, point);
    }
    return moved;
  }

  // Bit for bit, at frames before, inside and after the keys.
  void expectPlanEqualsWalk() {
    for (int frame : {0, 3, 7, 12, 40}) {
      std::vector<Vec3> planned = pass(frame, true);
      std::vector<Vec3> walked = pass(frame, false);
      for (std::size_t p = 0; p < pointCount; ++p) {
        ASSERT_EQ(std::memcmp(&planned[p], &walked[p], sizeof(Vec3)), 0)
            << "frame " << frame << " point " << p << ": " << planned[p].x << " " << walked[p].x;
      }
    }
  }

  void expectPlanEqualsWalkWithEveryCurve() {
    for (int code : {0, 1, 3, 4, 5}) {
      SCOPED_TRACE(code);
      instance->interpolation = Interpolation(code);
      expectPlanEqualsWalk();
    }
  }

  // Runs the check with the block loops of each width this processor has,
  // widest first; the trace names the width taken.
  template <typename Check> void forEveryLoopWidth(Check check) {
    for (BlockLoopWidth width :
         {BlockLoopWidth::bits512, BlockLoopWidth::bits256, BlockLoopWidth::portable}) {
      SCOPED_TRACE(int(limitBlockLoops(width)));
      check();
    }
    limitBlockLoops(BlockLoopWidth::bits512);
  }

  // Around frame 3 every key of the span is on a sparse map.
  void addSequence() {
    addKey("few", 2, -1.1);
    addKey("spot", 6, 0.5);
    addKey("few", 9, 0.8);
    addKey("full", 14, 1.2);
    addKey("most", 20, -0.7);
    instance->interpolation = Interpolation::Tcb;
  }
};

TEST_F(EvaluationPlanTest, SlotsSummedAheadGiveTheWalksBits) {
  slot("full", 0.37);
  slot("few", -0.8);
  slot("most", 1.0 / 3.0);
  slot("nothing", 0.5);
  slot("few", 2.2);
  slot("region", -0.6);
  expectPlanEqualsWalk();
}

// Runs of slots on maps holding every point go through a block eight, four,
// then fewer at a time: 13 of them take each width, in the wide loops and in
// the portable ones.
TEST_F(EvaluationPlanTest, LongRunsOfFullMapsSummedAheadGiveTheWalksBits) {
  for (int s = 0; s < 13; ++s)
    slot("full", 0.11 * s - 0.7 + 1.0 / (s + 3.0));
  slot("few", 0.5);
  forEveryLoopWidth([this] { expectPlanEqualsWalk(); });
}

// The first run of full maps sets the block's sums from +0: a run of five
// takes four at once and one, and the runs after it add to the sums.
TEST_F(EvaluationPlanTest, AFirstRunOfFiveFullMapsGivesTheWalksBits) {
  for (int s = 0; s < 5; ++s)
    slot("full", -0.3 * s + 1.0 / (s + 7.0));
  slot("few", 0.5);
  for (int s = 0; s < 9; ++s)
    slot("full", 0.2 * s - 0.9);
  forEveryLoopWidth([this] { expectPlanEqualsWalk(); });
}

TEST_F(EvaluationPlanTest, SlotsAfterASpotMapOrAnInfiniteValueGiveTheWalksBits) {
  slot("few", 0.6);
  slot("spot", -0.45);
  slot("full", 0.9);
  slot("few", std::numeric_limits<double>::infinity());
  slot("most", -1.7);
  expectPlanEqualsWalk();
}

TEST_F(EvaluationPlanTest, ASequenceAtOneFrameGivesTheWalksBits) {
  addSequence();
  slot("most", 0.25);
  expectPlanEqualsWalk();
}

TEST_F(EvaluationPlanTest, ASequenceDelayedPerPointGivesTheWalksBits) {
  addSequence();
  instance->timeWeightMap = 1;
  instance->timeOffset = 4;
  instance->loopSequence = 1;
  slot("few", -0.3);
  expectPlanEqualsWalk();
}

// Keys holding offsets are interpolated ahead, a block of points at a time,
// with every curve; a key on "few" leaves most points without a value.
TEST_F(EvaluationPlanTest, EveryCurveInterpolatedAheadGivesTheWalksBits) {
  addKey("full", 2, 0.9);
  addKey("most", 6, -1.4);
  addKey("few", 10, 2.0);
  addKey("full", 14, 0.3);
  slot("most", 0.5);
  expectPlanEqualsWalkWithEveryCurve();
}

// Keys all on maps holding every point, with the list's head before the
// first, are interpolated from the maps' values themselves, with every curve
// and in the loops of every width.
TEST_F(EvaluationPlanTest, KeysOnFullMapsInterpolatedAheadGiveTheWalksBits) {
  for (std::size_t p = 0; p < pointCount; ++p) {
    float k = float(p);
    setMapValue("MORF", "wave", p, {0.4f * std::sin(0.3f * k), -0.05f, 0.02f * std::cos(k)});
  }
  addKey("full", 2, 0.9);
  addKey("wave", 6, -1.4);
  addKey("full", 10, 2.0);
  addKey("wave", 14, 0.3);
  addKey("full", 20, -0.6);
  slot("wave", 0.5);
  forEveryLoopWidth([this] { expectPlanEqualsWalkWithEveryCurve(); });
}

// With no key on a map holding every point, only the points holding a value
// in one of the span's keys are written; a missing map holds none.
TEST_F(EvaluationPlanTest, KeysOnSparseMapsInterpolatedAheadGiveTheWalksBits) {
  addKey("few", 2, -1.1);
  addKey("most", 6, 0.7);
  addKey("nothing", 10, 1.3);
  addKey("region", 14, 2.0);
  slot("few", 0.5);
  expectPlanEqualsWalkWithEveryCurve();
}

// The loops built for any x86-64 processor and for 256-bit vectors give the
// same bits as the widest ones the plug-in picks where the processor has them.
TEST_F(EvaluationPlanTest, BlockLoopsOfEveryWidthGiveTheWalksBits) {
  addKey("full", 2, 0.9);
  addKey("region", 6, -1.4);
  addKey("most", 10, 2.0);
  slot("full", 0.37);
  slot("region", -0.6);
  slot("most", 1.0 / 3.0);
  forEveryLoopWidth([this] { expectPlanEqualsWalkWithEveryCurve(); });
}

// A point worked out ahead is moved from where it comes in, and weighted by
// the effector there, not where it came in at the previous frame.
TEST_F(EvaluationPlanTest, APointComingInElsewhereMovesFromThere) {
  simhost::Item &item = addItem(simhost::ItemKind::Object, "effector");
  setChannel(item, 0, 2.0);
  setChannel(item, 6, 1.5);
  Effector *effector = instance->effectors->append();
  effector->setItem(idOf(item));
  effector->setFalloff(0.5);
  addKey("full", 2, 0.9);
  addKey("most", 6, -1.4);
  slot("full", 0.37);
  pass(3, true);
  for (std::size_t p = 100; p < 3000; p += 7)
    face->mesh->points[p][0] += 0.25f;
  std::vector<Vec3> planned = pass(4, true);
  std::vector<Vec3> walked = pass(4, false);
  for (std::size_t p = 0; p < pointCount; ++p)
    ASSERT_EQ(std::memcmp(&planned[p], &walked[p], sizeof(Vec3)), 0) << "point " << p;
}

// A pass that repeats a point, skips one, goes back and takes up the order
// again: every point still gets the walk's bits, whichever path answers it.
TEST_F(EvaluationPlanTest, PointsOutOfStepGiveTheWalksBits) {
  addSequence();
  slot("full", 0.4);
  slot("few", -0.6);
  std::vector<Vec3> walked = pass(7, false);
  newFrame(7);
  simhost::MeshInfo info(face->mesh.get());
  std::vector<std::size_t> order;
  for (std::size_t p = 0; p < pointCount; ++p) {
    if (p != 2500)
      order.push_back(p);
    if (p == 1500)
      order.push_back(1500);
    if (p == 3000)
      order.push_back(10);
  }
  order.push_back(2500);
  for (std::size_t p : order) {
    Vec3 moved = evaluate(info, p);
    ASSERT_EQ(std::memcmp(&moved, &walked[p], sizeof(Vec3)), 0) << "point " << p;
  }
}

// An independent check of the sums: a point of "few" past a block's end.
TEST_F(EvaluationPlanTest, AFewMapPointPastABlockHasItsShare) {
  slot("full", 0.5);
  slot("few", -2.0);
  std::vector<Vec3> moved = pass(1, true);
  const simhost::Point &p = face->mesh->points[2048];
  double k = 2048.0;
  Vec3 full(0.1f * std::cos(float(k)), 0.3f, -0.2f * std::sin(float(k)));
  Vec3 few(-1.3f, 0.9f, 0.001f * float(k));
  expectNear(moved[2048],
             Vec3(p[0] + 0.5 * full.x - 2.0 * few.x, p[1] + 0.5 * full.y - 2.0 * few.y,
                  p[2] + 0.5 * full.z - 2.0 * few.z),
             1e-6);
}

} // namespace
