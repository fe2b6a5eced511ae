// evaluate through the instance's map cache: one mesh info for a whole pass,
// as a host gives it, points in any order, points the mesh does not hold,
// sparse maps, and a mesh or a key's map that changes.
#include <memory>

#include "deform/point_displacement.h"
#include "deform_fixture.h"
#include "host/callbacks.h"
#include "services/handles.h"
#include "services/mesh_info.h"

namespace {

class MapCacheEvaluate : public DeformTest {
protected:
  // A 10-point row along x; "dense" holds (0, p, 0) at every point p,
  // "sparse" holds (0, 0, 10 p) at points 3 and 7 only.
  void SetUp() override {
    DeformTest::SetUp();
    face->mesh->points.clear();
    for (int p = 0; p < 10; ++p)
      face->mesh->points.push_back({float(p), 0, 0});
    for (int p = 0; p < 10; ++p)
      setMapValue("MORF", "dense", std::size_t(p), {0, float(p), 0});
    for (int p : {3, 7})
      setMapValue("MORF", "sparse", std::size_t(p), {0, 0, 10.0f * float(p)});
    info = std::make_unique<simhost::MeshInfo>(face->mesh.get());
  }

  MixerSlot *slot(const char *morphName, double amount) {
    MixerSlot *added = addSlot(morphName, amount);
    added->setKeyValue(amount);
    return added;
  }

  // The point moved with the pass's one mesh info; a point number past the
  // mesh stands for a point the mesh does not hold.
  Vec3 evaluate(std::size_t point) {
    LWDisplacementAccess access{};
    double x = point < face->mesh->points.size() ? face->mesh->points[point][0] : -1.0;
    access.oPos[0] = access.source[0] = x;
    access.point = simhost::toPointId(point);
    access.info = info.get();
    kovaEvaluate(instance, &access);
    return Vec3(access.source[0], access.source[1], access.source[2]);
  }

  // Expected: x = p, y = dense × p, z = sparse × 10 p at points 3 and 7.
  static Vec3 expected(std::size_t p, double dense, double sparse) {
    double z = (p == 3 || p == 7) ? sparse * 10.0 * double(p) : 0.0;
    return Vec3(double(p), dense * double(p), z);
  }

  std::unique_ptr<simhost::MeshInfo> info;
};

TEST_F(MapCacheEvaluate, PointsInAnyOrderReadTheirOwnValues) {
  slot("dense", 0.5);
  slot("sparse", 2.0);
  newFrame(1);
  for (std::size_t p : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 3, 9, 0, 8, 8, 2})
    expectNear(evaluate(p), expected(p, 0.5, 2.0), 0);
}

TEST_F(MapCacheEvaluate, APointTheMeshDoesNotHoldHasNoValues) {
  slot("dense", 1.0);
  newFrame(1);
  expectNear(evaluate(4), expected(4, 1.0, 0.0), 0);
  expectNear(evaluate(42), Vec3(-1, 0, 0), 0);
  expectNear(evaluate(5), expected(5, 1.0, 0.0), 0);
}

TEST_F(MapCacheEvaluate, AKeyRenamedWithinAFrameReadsItsNewMap) {
  MixerSlot *renamed = slot("dense", 1.0);
  newFrame(1);
  expectNear(evaluate(0), expected(0, 1.0, 0.0), 0);
  expectNear(evaluate(3), expected(3, 1.0, 0.0), 0);
  renamed->setMorphName("sparse");
  expectNear(evaluate(7), expected(7, 0.0, 1.0), 0);
  expectNear(evaluate(8), expected(8, 0.0, 1.0), 0);
}

TEST_F(MapCacheEvaluate, AnotherMeshIsReadAnewAtTheNextFrame) {
  slot("dense", 1.0);
  newFrame(1);
  expectNear(evaluate(2), expected(2, 1.0, 0.0), 0);
  auto other = std::make_shared<simhost::Mesh>();
  other->points = {{0, 0, 0}, {1, 0, 0}};
  float up[] = {0, 0, 4};
  other->addMap(simhost::mapType("MORF"), "dense", 3).set(1, up);
  info = std::make_unique<simhost::MeshInfo>(other.get());
  newFrame(2);
  expectNear(evaluate(1), Vec3(1, 0, 4), 0);
  expectNear(evaluate(0), Vec3(0, 0, 0), 0);
}

} // namespace
