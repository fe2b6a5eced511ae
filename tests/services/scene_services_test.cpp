// The simulated host's item, channel and object services over a small scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "plugin/displacement_server.h"
#include "services/handles.h"
#include "services/service_tables.h"
#include "test_paths.h"

namespace {

using simhost::ItemKind;

// Makes an identifier from a plain number, so that tests can spell out the expected value. The
// pointer is only compared or handed to a service, never followed here.
LWItemID id(std::uintptr_t value) {
  return reinterpret_cast<LWItemID>(value);
}

// A small scene with mixed kinds: two objects, a light and a camera, and one bone under each
// object. The pointers to face, null and jaw are kept while more items are added, so the scene
// must not move its items as it grows.
class SceneServices : public ::testing::Test {
protected:
  SceneServices() {
    host.messages().echo = false;
    auto &scene = host.scene();
    face = &scene.addItem(ItemKind::Object, "face");
    scene.addItem(ItemKind::Light, "key light");
    null = &scene.addItem(ItemKind::Object, "null");
    scene.addItem(ItemKind::Camera, "camera");
    jaw = &scene.addItem(ItemKind::Bone, "jaw");
    scene.setParent(*jaw, face);
    auto &other = scene.addItem(ItemKind::Bone, "tail");
    scene.setParent(other, null);
  }

  simhost::Host host;
  // null is an item that happens to have that name, not a null pointer.
  simhost::Item *face, *null, *jaw;
  LWItemInfo *items = simhost::itemInfoService();
  LWChannelInfo *channels = simhost::channelInfoService();
};

// The top hex digit gives the kind and the rest counts within that kind in the order of adding.
// The light added between the two objects takes no object number, so "null" is 0x10000001.
TEST_F(SceneServices, IdentifiersFollowKindAndFileOrder) {
  EXPECT_EQ(items->first(LWI_OBJECT, nullptr), id(0x10000000));
  EXPECT_EQ(items->next(id(0x10000000)), id(0x10000001));
  EXPECT_EQ(items->next(id(0x10000001)), nullptr);
  EXPECT_EQ(items->first(LWI_LIGHT, nullptr), id(0x20000000));
  EXPECT_EQ(items->first(LWI_CAMERA, nullptr), id(0x30000000));
  EXPECT_STREQ(items->name(id(0x10000001)), "null");
  // Bones are listed per object.
  EXPECT_EQ(items->first(LWI_BONE, id(0x10000000)), id(0x40000000));
  EXPECT_EQ(items->next(id(0x40000000)), nullptr);
  // Bones are numbered through the whole scene, though listed per object: the tail is 0x40000001
  // even as the first bone of its object, and next on the jaw doesn't run on to it.
  EXPECT_EQ(items->first(LWI_BONE, id(0x10000001)), id(0x40000001));
  EXPECT_EQ(items->parent(id(0x40000000)), id(0x10000000));
}

TEST_F(SceneServices, UnknownIdentifiersAnswerAsNone) {
  // These cover zero, an object number past the two present, two kind digits that no item here
  // has, and a value wider than 32 bits, which would look like a light's number if its top were
  // cut off.
  for (std::uintptr_t bogus : {0x0ul, 0x10000005ul, 0x50000000ul, 0xF0000000ul, 0x123456789ul}) {
    EXPECT_EQ(items->name(id(bogus)), nullptr) << bogus;
    EXPECT_EQ(items->chanGroup(id(bogus)), nullptr) << bogus;
    EXPECT_EQ(items->next(id(bogus)), nullptr) << bogus;
    // The arrays start at 7, so a zero afterwards proves that the service wrote an answer rather
    // than leaving the buffer alone.
    double v[3] = {7, 7, 7};
    items->param(id(bogus), LWIP_W_POSITION, 0.0, v);
    EXPECT_EQ(v[0], 0.0);
    int codes[3] = {7, 7, 7};
    items->controller(id(bogus), LWIP_ROTATION, codes);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(simhost::objectInfoService()->numPoints(id(bogus)), 0);
  }
}

TEST_F(SceneServices, ChannelGroupsFormATreeWithTheNineChannels) {
  LWChanGroupID faceGroup = items->chanGroup(id(0x10000000));
  EXPECT_STREQ(channels->groupName(faceGroup), "face");
  EXPECT_EQ(channels->groupParent(faceGroup), nullptr); // top level
  // The bone's group lies under its object's.
  LWChanGroupID jawGroup = channels->nextGroup(faceGroup, nullptr);
  EXPECT_STREQ(channels->groupName(jawGroup), "jaw");
  EXPECT_EQ(channels->groupParent(jawGroup), faceGroup);
  std::vector<std::string> names;
  for (LWChannelID c = channels->nextChannel(faceGroup, nullptr); c;
       c = channels->nextChannel(faceGroup, c)) {
    names.emplace_back(channels->channelName(c));
    EXPECT_EQ(channels->channelParent(c), faceGroup);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Position.X", "Position.Y", "Position.Z", "Rotation.H",
                                             "Rotation.P", "Rotation.B", "Scale.X", "Scale.Y",
                                             "Scale.Z"}));
  // Top-level groups in scene order: objects, lights, cameras.
  std::vector<std::string> top;
  // A null parent means the top level, so the bones don't appear. The light stands between the two
  // objects because the groups follow the order of adding across kinds.
  for (LWChanGroupID g = channels->nextGroup(nullptr, nullptr); g;
       g = channels->nextGroup(nullptr, g))
    top.emplace_back(channels->groupName(g));
  EXPECT_EQ(top, (std::vector<std::string>{"face", "key light", "null", "camera"}));
}

TEST_F(SceneServices, ATargetDrivesHeadingAndPitch) {
  null->channels[0]->constant = 5; // the target stands at +X
  face->target = null;
  int codes[3];
  // A nonzero code marks an angle that is driven rather than keyed; bank stays 0 because aiming at
  // a target doesn't settle it.
  items->controller(id(0x10000000), LWIP_ROTATION, codes);
  EXPECT_NE(codes[0], 0);
  EXPECT_NE(codes[1], 0);
  EXPECT_EQ(codes[2], 0);
  double rotation[3];
  items->param(id(0x10000000), LWIP_ROTATION, 0.0, rotation);
  // With the target at X = 5 and no offset in Z, the heading is a quarter turn, about 1.5708. The
  // shortened pi is off by far less than the tolerance.
  EXPECT_NEAR(rotation[0], 3.14159265358979 / 2, 1e-12); // +h swings +Z toward +X
  EXPECT_NEAR(rotation[1], 0.0, 1e-12);
}

// Deleting an item renumbers the later ones; instances hear of both.
// The object functions list the scene's maps of a type, each name once, in
// object and map order, and follow maps added and meshes replaced between
// calls (the lists are kept between calls).
TEST_F(SceneServices, MapNamesFollowTheScenesMeshes) {
  LWObjectFuncs *maps = simhost::objectFuncsService();
  // Asks for the count and each name afresh on every call, and copies the names into strings, so
  // one comparison doesn't depend on pointers from an earlier list.
  auto names = [&](const char(&type)[5]) {
    std::vector<std::string> listed;
    for (int i = 0; i < maps->numVMaps(simhost::mapType(type)); ++i)
      listed.push_back(maps->vmapName(simhost::mapType(type), i));
    return listed;
  };
  using Names = std::vector<std::string>;
  face->mesh = std::make_shared<simhost::Mesh>();
  face->mesh->addMap(simhost::mapType("MORF"), "smile", 3);
  face->mesh->addMap(simhost::mapType("WGHT"), "cheeks", 1);
  face->mesh->addMap(simhost::mapType("MORF"), "frown", 3);
  null->mesh = std::make_shared<simhost::Mesh>();
  null->mesh->addMap(simhost::mapType("MORF"), "frown", 3);
  null->mesh->addMap(simhost::mapType("MORF"), "blink", 3);
  // Both meshes have "frown", but it is listed once, at its first place. That leaves three names,
  // so index 3 below is the first one out of range.
  EXPECT_EQ(names("MORF"), (Names{"smile", "frown", "blink"}));
  EXPECT_EQ(names("WGHT"), (Names{"cheeks"}));
  EXPECT_EQ(maps->vmapDim(simhost::mapType("WGHT"), 0), 1);
  EXPECT_EQ(maps->vmapName(simhost::mapType("MORF"), 3), nullptr);
  EXPECT_EQ(maps->vmapName(simhost::mapType("MORF"), -1), nullptr);

  // The new map belongs to the first object, so it lands before "blink" from the second, not at
  // the end of the list.
  face->mesh->addMap(simhost::mapType("MORF"), "sneer", 3);
  EXPECT_EQ(names("MORF"), (Names{"smile", "frown", "sneer", "blink"}));
  // Replacing the mesh takes "blink" away, while "frown" stays because the first object still has
  // it.
  null->mesh = std::make_shared<simhost::Mesh>();
  null->mesh->addMap(simhost::mapType("MORF"), "wink", 3);
  EXPECT_EQ(names("MORF"), (Names{"smile", "frown", "sneer", "wink"}));
  // An object without a mesh adds no names; the only WGHT map was on this one, so that list
  // becomes empty.
  face->mesh.reset();
  EXPECT_EQ(names("MORF"), (Names{"wink"}));
  EXPECT_EQ(names("WGHT"), Names{});
}

TEST(ItemDeletion, RenumbersTheInstancesObjectAndDropsTheDeleted) {
  simhost::Host host;
  host.messages().echo = false;
  // The server is built on the host and declared after it, so it is destroyed first.
  simhost::DisplacementServer server(host, testing_paths::pluginPath());
  host.scene().addItem(ItemKind::Object, "first");
  auto &face = host.scene().addItem(ItemKind::Object, "face");
  face.mesh = std::make_shared<simhost::Mesh>();
  face.mesh->points = {{0, 0, 0}};
  auto *applied = host.applyDisplacement(server, face);
  ASSERT_NE(applied, nullptr);
  // The instance reports its items as a list ended by a null identifier; the list pointer itself
  // may be null too. It is asked anew each time, so the result shows the identifier held at that
  // moment.
  auto used = [&] {
    std::vector<LWItemID> list;
    for (const LWItemID *p = server.itemFuncs().useItems(applied->instance); p && *p; ++p)
      list.push_back(*p);
    return list;
  };
  EXPECT_EQ(used(), std::vector<LWItemID>{id(0x10000001)});
  // Removing object 0 moves face from 0x10000001 to 0x10000000, and the instance must follow. The
  // face reference is used again below, so deleting another item must leave it valid.
  host.deleteItem(*host.scene().findByName("first"));
  EXPECT_EQ(used(), std::vector<LWItemID>{id(0x10000000)});
  // From here on neither face nor applied may be used; the last check asks only the host.
  host.deleteItem(face); // its displacement goes with it
  EXPECT_TRUE(host.displacements().empty());
}

} // namespace

namespace {

// Keys that are not numbers would make a curve no scene file can hold.
TEST(EnvelopeService, RefusesKeysThatAreNotNumbers) {
  simhost::Host host;
  LWEnvelopeFuncs *envelopes = simhost::envelopeService();
  LWEnvelopeID curve = envelopes->create(nullptr, "curve", LWET_KOVA_VALUE);
  ASSERT_NE(curve, nullptr);
  // The arguments are curve, time and value. One call has a bad value and the other a bad time,
  // and a null key signals the refusal in both.
  EXPECT_EQ(envelopes->createKey(curve, 0.0, std::nan("")), nullptr);
  EXPECT_EQ(envelopes->createKey(curve, INFINITY, 1.0), nullptr);
  LWEnvKeyframeID key = envelopes->createKey(curve, 1.0, 2.0);
  ASSERT_NE(key, nullptr);
  // With a single key, the curve evaluated at that key's time must give the key's value.
  EXPECT_DOUBLE_EQ(envelopes->evaluate(curve, 1.0), 2.0);
  // Nothing follows the key at time 1, so the refused key at infinite time was not left in the
  // curve.
  EXPECT_EQ(envelopes->nextKey(curve, key), nullptr);
  envelopes->destroy(curve);
}

} // namespace
