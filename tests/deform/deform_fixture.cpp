/*
 * Builds the simulated scene the deformation tests share and calls the handler's entry points on
 * it. SetUp has to finish first, because the slot, key, frame and weight-map helpers all write to
 * the instance it creates, and the mesh helpers use its three-point face. Tests fill in that
 * state, call newFrame where the frame matters, and read the outcome one point at a time through
 * displaced.
 */
#include "deform_fixture.h"

#include <vector>

#include "host/activation.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "model/mixer_records.h"
#include "scene/envelope.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "static_plugin.h"

namespace {

// Packs characters 0 to 3 and ignores the rest, so type must point to at least four readable
// bytes.
simhost::MapType mapTypeOf(const char *type) {
  return LWID_(type[0], type[1], type[2], type[3]);
}

} // namespace

void DeformTest::SetUp() {
  host.messages().echo = false;
  // A power of two keeps frame = fps × (frame / fps) exact.
  host.scene().framesPerSecond = framesPerSecond;
  face = &host.scene().addItem(simhost::ItemKind::Object, "face");
  face->mesh = std::make_shared<simhost::Mesh>();
  face->mesh->points = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
  ASSERT_TRUE(activateStaticPlugin());
  instance = static_cast<MixerInstance *>(kovaCreate(nullptr, idOf(*face), nullptr));
  ASSERT_NE(instance, nullptr);
}

void DeformTest::TearDown() {
  kovaDestroy(instance);
}

simhost::Item &DeformTest::addItem(simhost::ItemKind kind, const std::string &name,
                                   simhost::Item *parent) {
  return host.scene().addItem(kind, name, parent);
}

LWItemID DeformTest::idOf(const simhost::Item &item) {
  return simhost::toItemId(host.scene().idOf(item));
}

// For example, channel 5 is Rotation.B, in radians, and 6 is Scale.X.
void DeformTest::setChannel(simhost::Item &item, int channel, double value) {
  item.channels[std::size_t(channel)]->constant = value;
}

// Each pair is a key's position and value. Linear shape makes values between keys plain
// proportions: keys (0, 0) and (1, 10) give 5 at 0.5.
LWEnvelopeID DeformTest::envelopeWithKeys(std::initializer_list<std::pair<double, double>> keys) {
  LWEnvelopeID envelope = g_host.envelopeFuncs->create(nullptr, "test curve", LWET_KOVA_VALUE);
  for (const auto &[x, value] : keys) {
    LWEnvKeyframeID key = g_host.envelopeFuncs->createKey(envelope, x, value);
    int linear = LWKS_LINEAR;
    g_host.envelopeFuncs->keySet(envelope, key, LWKEY_SHAPE, &linear);
  }
  return envelope;
}

MixerSlot *DeformTest::addSlot(const char *morphName, double value) {
  MixerSlot *slot = instance->slots->append();
  slot->setMorphName(morphName);
  slot->setValue(value);
  return slot;
}

MorphKey *DeformTest::addKey(const char *morphName, double frame, double value) {
  MorphKey *key = instance->keys->append();
  key->setMorphName(morphName);
  key->setFrame(frame);
  key->setValue(value);
  return key;
}

void DeformTest::newFrame(int frame) {
  kovaNewTime(instance, frame, frame / framesPerSecond);
}

// The evaluation works on copies of the point, so the mesh keeps its rest position and repeated
// calls do not add up. The result is a position, not an offset.
Vec3 DeformTest::displaced(std::size_t point) {
  LWDisplacementAccess access{};
  const simhost::Point &position = face->mesh->points[point];
  for (int i = 0; i < 3; ++i)
    access.oPos[i] = access.source[i] = position[std::size_t(i)];
  access.point = simhost::toPointId(point);
  access.info = simhost::newMeshInfo(face->mesh.get());
  kovaEvaluate(instance, &access);
  access.info->destroy(access.info);
  return Vec3(access.source[0], access.source[1], access.source[2]);
}

void DeformTest::setMapValue(const char *type, const char *name, std::size_t point,
                             std::initializer_list<float> values) {
  std::vector<float> copy(values);
  simhost::VertexMap &map = face->mesh->addMap(mapTypeOf(type), name, int(copy.size()));
  map.set(point, copy.data());
}

void DeformTest::useWeightMaps(std::initializer_list<const char *> names) {
  instance->weightMapNames.reset(new const char *[names.size() + 2]);
  std::size_t i = 0;
  instance->weightMapNames[i++] = "<none>";
  for (const char *name : names)
    instance->weightMapNames[i++] = name;
  instance->weightMapNames[i] = nullptr;
}

void expectNear(const Vec3 &actual, const Vec3 &expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
