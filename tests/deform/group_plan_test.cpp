// Groups in the frame's plan: keys and slots standing for groups must give
// the walk's bits (the walk sums each group's members into the group, then
// gives that sum to every key and slot named after it) whether their
// members are summed ahead for a block or worked out per point, and a few
// points against hand-computed sums.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "deform_fixture.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "scene/texture.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "services/service_tables.h"

namespace {

constexpr std::size_t pointCount = 3000; // two blocks of 1,024 and a part
const double artistRates[] = {24.0, 25.0, 30000.0 / 1001.0, 30.0, 60.0};

using Members = std::vector<std::pair<const char *, double>>;

class GroupPlanTest : public DeformTest {
protected:
  void SetUp() override {
    DeformTest::SetUp();
    face->mesh->points.clear();
    for (std::size_t p = 0; p < pointCount; ++p) {
      float k = float(p);
      face->mesh->points.push_back({0.0003f * k, std::sin(0.01f * k), 0.5f});
    }
    for (std::size_t p = 0; p < pointCount; ++p) {
      float k = float(p);
      setMapValue("MORF", "full", p, {0.1f * std::cos(k), 0.3f, -0.2f * std::sin(k)});
      if (p % 10 == 3 || p == 1023 || p == 1024)
        setMapValue("MORF", "few", p, {-1.3f, 0.9f, 0.001f * k});
      if (p % 7 == 0)
        setMapValue("SPOT", "spot", p, {0.002f * k, 1.0f, 0.4f});
      if ((p >= 1000 && p < 1100) || (p >= 2040 && p < 2100)) // a run across a block's end
        setMapValue("MORF", "region", p, {0.01f * std::sin(k), -0.4f, 0.002f * k});
      if (p % 4 == 1) // named like a group: read only where no group has the name
        setMapValue("MORF", "G:lost", p, {0.25f, -0.5f, 0.125f});
    }
  }

  MixerSlot *slot(const char *morphName, double amount) {
    MixerSlot *added = addSlot(morphName, amount);
    added->setKeyValue(amount);
    return added;
  }

  MorphGroup *group(const char *name, const Members &members) {
    MorphGroup *made = instance->groups->append();
    made->setName(name);
    for (const auto &[morph, amount] : members) {
      MixerSlot *member = new MixerSlot;
      member->setMorphName(morph);
      member->setKeyValue(amount);
      made->addSlot(member);
    }
    return made;
  }

  // Black at x = 0 to white at x = 1: a share that depends on the point.
  static LWTextureID rampMask() {
    LWTextureID texture = g_host.textureFuncs->create(TRT_COLOR, "kova texture", nullptr, nullptr);
    simhost::textureOf(texture)->layers = {
        simhost::Texture::Layer{simhost::Texture::Gradient{}, 1.0}};
    return texture;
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

  // In order the plan answers; in reverse every point walks the lists.
  std::vector<Vec3> pass(double fps, int frame, bool inOrder) {
    host.scene().framesPerSecond = fps;
    kovaNewTime(instance, frame, frame / fps);
    simhost::MeshInfo info(face->mesh.get());
    std::vector<Vec3> moved(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i) {
      std::size_t point = inOrder ? i : pointCount - 1 - i;
      moved[point] = evaluate(info, point);
    }
    return moved;
  }

  void expectPlanEqualsWalk(std::initializer_list<int> frames = {0, 7}) {
    for (double fps : artistRates)
      for (int frame : frames) {
        std::vector<Vec3> planned = pass(fps, frame, true);
        std::vector<Vec3> walked = pass(fps, frame, false);
        for (std::size_t p = 0; p < pointCount; ++p)
          ASSERT_EQ(std::memcmp(&planned[p], &walked[p], sizeof(Vec3)), 0)
              << fps << " fps, frame " << frame << ", point " << p << ": " << planned[p].x << " "
              << walked[p].x;
      }
  }
};

TEST_F(GroupPlanTest, SlotsStandingForGroupsGiveTheWalksBits) {
  group("G:a", {{"full", 0.5}, {"few", -2.0}});
  group("G:b", {{"region", 1.5}, {"nothing", 0.25}, {"full", 1.0 / 3.0}});
  group("G:empty", {});
  group("G:whole", {{"full", 0.5}, {"nothing", 1.0}, {"full", -0.25}}); // maps holding every point
  slot("full", 0.3);
  slot("G:whole", 1.5);
  slot("G:b", 0.7); // before its group's turn in the group list
  slot("few", -1.1);
  slot("G:a", 1.0 / 3.0);
  slot("G:a", -0.25); // the same group twice in one block
  slot("G:empty", 2.0);
  slot("G:lost", 0.8); // no such group: its own map
  slot("region", 0.45);
  expectPlanEqualsWalk();
}

// Members on positions or masks, and values the walk turns into NaN, keep
// a group to the per-point path; slots after it still come in order.
TEST_F(GroupPlanTest, GroupsWorkedOutPerPointGiveTheWalksBits) {
  double infinity = std::numeric_limits<double>::infinity();
  group("G:plain", {{"full", 0.75}, {"few", 0.5}});
  group("G:spot", {{"few", 1.25}, {"spot", -0.6}});
  MorphGroup *masked = group("G:masked", {{"full", 0.9}, {"region", -1.5}});
  masked->slots()->nextSlot()->setMaskTexture(rampMask());
  group("G:infinite", {{"few", infinity}, {"full", 0.2}});
  group("G:whole", {{"full", 0.5}});
  slot("G:plain", infinity); // summed ahead: its value scales every point's sum
  slot("G:whole", -infinity);
  slot("G:spot", 0.8);
  slot("G:plain", -0.3);
  slot("G:masked", 1.1);
  slot("G:plain", 0.6)->setMaskTexture(rampMask());
  slot("G:infinite", 0.5);
  slot("full", 0.15);
  expectPlanEqualsWalk();
}

// The sequence reads a key standing for a group as the group's sum, with
// every curve.
TEST_F(GroupPlanTest, KeysStandingForGroupsGiveTheWalksBits) {
  group("G:a", {{"full", 0.5}, {"few", -2.0}});
  group("G:spot", {{"spot", 0.4}, {"region", 1.2}});
  addKey("few", 2, -1.1);
  addKey("G:a", 6, 0.5);
  addKey("G:lost", 9, 0.8);
  addKey("G:spot", 14, 1.2);
  addKey("full", 20, -0.7);
  slot("G:a", 0.25);
  for (int code : {0, 1, 3, 4, 5}) {
    SCOPED_TRACE(code);
    instance->interpolation = Interpolation(code);
    expectPlanEqualsWalk({0, 7, 12, 40});
  }
}

// Of two groups of one name the first answers; a member named like a group
// reads its own map, never a group.
TEST_F(GroupPlanTest, TheFirstGroupOfANameAnswersAndMembersReadTheirMaps) {
  group("G:lost", {{"full", 1.0}});
  group("G:dup", {{"G:lost", 2.0}});
  group("G:dup", {{"full", 100.0}});
  slot("G:dup", 0.5);
  expectPlanEqualsWalk();

  std::vector<Vec3> moved = pass(25.0, 1, true);
  for (std::size_t p : {std::size_t(1), std::size_t(2)}) {
    const simhost::Point &at = face->mesh->points[p];
    // 0.5 × (2 × the point's "G:lost" map value): 1 at point 1, 0 at point 2.
    double has = p % 4 == 1 ? 1.0 : 0.0;
    expectNear(moved[p], Vec3(at[0] + has * 0.25, at[1] - has * 0.5, at[2] + has * 0.125), 0);
  }
}

// Independent of the walk: a group's share is the slot's value times the sum
// of its members' values times their maps.
TEST_F(GroupPlanTest, AGroupsShareIsTheSlotsValueTimesItsMembersSum) {
  group("G:a", {{"full", 0.5}, {"few", -2.0}});
  group("G:f", {{"full", 0.25}, {"full", 0.5}});
  slot("G:a", 0.4);
  slot("region", -0.6);
  slot("G:f", 0.8);
  std::vector<Vec3> moved = pass(30.0, 2, true);
  for (std::size_t p : {std::size_t(1023), std::size_t(1024), std::size_t(1050), std::size_t(5)}) {
    SCOPED_TRACE(p);
    float k = float(p);
    Vec3 full(0.1f * std::cos(k), 0.3f, -0.2f * std::sin(k));
    bool hasFew = p % 10 == 3 || p == 1023 || p == 1024;
    Vec3 few = hasFew ? Vec3(-1.3f, 0.9f, 0.001f * k) : Vec3();
    bool inRegion = p >= 1000 && p < 1100;
    Vec3 region = inRegion ? Vec3(0.01f * std::sin(k), -0.4f, 0.002f * k) : Vec3();
    const simhost::Point &at = face->mesh->points[p];
    expectNear(moved[p],
               Vec3(at[0] + 0.4 * (0.5 * full.x - 2.0 * few.x) - 0.6 * region.x + 0.6 * full.x,
                    at[1] + 0.4 * (0.5 * full.y - 2.0 * few.y) - 0.6 * region.y + 0.6 * full.y,
                    at[2] + 0.4 * (0.5 * full.z - 2.0 * few.z) - 0.6 * region.z + 0.6 * full.z),
               1e-12);
  }
}

} // namespace
