// evaluate: a point moved by the mixer's slots and the sequence, through
// morph and position maps, groups, masks and effectors.
#include "deform/point_displacement.h"

#include <vector>

#include "model/slot_envelopes.h"
#include "deform_fixture.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "scene/texture.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "services/service_tables.h"

namespace {

// Point 1 of face sits at (1, 0, 0).
class PointDisplacement : public DeformTest {
protected:
  // A slot whose value each frame is amount (through its stored key value).
  MixerSlot *slotAt(const char *morphName, double amount) {
    MixerSlot *slot = addSlot(morphName, amount);
    slot->setKeyValue(amount);
    return slot;
  }

  LWTextureID maskOf(std::vector<simhost::Texture::Layer> layers) {
    // The texture is created through the host's function table, as the plug-in would do it, and
    // its layers are then set directly in the simulated texture behind the handle. The slot tests
    // destroy a mask themselves when they replace it.
    LWTextureID texture = g_host.textureFuncs->create(TRT_COLOR, "kova texture", nullptr, nullptr);
    simhost::textureOf(texture)->layers = std::move(layers);
    return texture;
  }

  static simhost::Texture::Layer constant(double r, double g, double b) {
    return simhost::Texture::Layer{simhost::Texture::Constant{{r, g, b}}, 1.0};
  }
};

// Tolerance 0 asks for the exact coordinates. The first check has neither slots nor keys; the
// second has a "<base>" slot and a key naming a map the mesh lacks, and neither may add anything.
TEST_F(PointDisplacement, NothingToMixLeavesThePointAlone) {
  newFrame(1);
  expectNear(displaced(1), Vec3(1, 0, 0), 0);
  addSlot("<base>", 1.0);
  addKey("missing", 0, 1.0);
  newFrame(1);
  expectNear(displaced(1), Vec3(1, 0, 0), 0);
  // There is nothing to compare here: these calls only have to return when given no access record
  // or no instance.
  kovaEvaluate(instance, nullptr);
  kovaEvaluate(nullptr, nullptr);
}

// Point 1 gets 1.5 × 1 in y and -0.5 × 2 = -1 in z, so values above 1 and below 0 must pass
// through uncapped. The "frown" value on point 2 would show up if another point's entry were read,
// and point 0, with no entry in either map, stays put.
TEST_F(PointDisplacement, SlotsAddTheirOffsetsScaledByUnclampedValues) {
  setMapValue("MORF", "smile", 1, {0, 1, 0});
  setMapValue("MORF", "frown", 1, {0, 0, 2});
  setMapValue("MORF", "frown", 2, {5, 5, 5});
  slotAt("smile", 1.5);
  slotAt("frown", -0.5);
  slotAt("smile", 0.0);
  newFrame(1);
  expectNear(displaced(1), Vec3(1, 1.5, -1));
  expectNear(displaced(0), Vec3(0, 0, 0));
}

TEST_F(PointDisplacement, PositionMapsMoveThePointToTheStoredPosition) {
  setMapValue("SPOT", "pose", 1, {3, 4, 5});
  setMapValue("MORF", "smile", 1, {0, 1, 0});
  slotAt("pose", 1.0);
  slotAt("smile", 1.0);
  newFrame(1);
  // The position map counts as an offset from the point: (3, 4, 5) - (1, 0, 0) = (2, 4, 5).
  // "smile" adds (0, 1, 0) to that, which ends at (3, 5, 5).
  expectNear(displaced(1), Vec3(3, 5, 5));
}

TEST_F(PointDisplacement, AnOffsetMapWinsOverAPositionMapOfTheSameName) {
  setMapValue("SPOT", "pose", 1, {3, 4, 5});
  setMapValue("MORF", "pose", 1, {0, 1, 0});
  slotAt("pose", 1.0);
  newFrame(1);
  expectNear(displaced(1), Vec3(1, 1, 0));
}

TEST_F(PointDisplacement, PositionsAreTakenRelativeToTheIncomingSource) {
  setMapValue("SPOT", "pose", 1, {3, 4, 5});
  MorphKey key;
  key.setMorphName("pose");
  // oPos and source differ on purpose. The offset is (3, 4, 5) - (2, 0, 0) = (1, 4, 5); measured
  // from oPos it would be (-6, -5, -4).
  LWDisplacementAccess access{{9, 9, 9}, {2, 0, 0}, simhost::toPointId(1), nullptr, {0, 0, 0}};
  access.info = simhost::newMeshInfo(face->mesh.get());
  expectNear(fetchPointOffset(&key, &access), Vec3(1, 4, 5));
  key.setMorphName("absent");
  expectNear(fetchPointOffset(&key, &access), Vec3(0, 0, 0), 0);
  // The mesh info is released through its own destroy, and the pointer is cleared so that the next
  // call runs without any mesh info.
  access.info->destroy(access.info);
  access.info = nullptr;
  expectNear(fetchPointOffset(&key, &access), Vec3(0, 0, 0), 0);
  expectNear(fetchPointOffset(nullptr, &access), Vec3(0, 0, 0), 0);
}

TEST_F(PointDisplacement, MapsWithFewOrTooManyValuesReadSafely) {
  setMapValue("MORF", "flat", 1, {1, 2});
  simhost::VertexMap &wide = face->mesh->addMap(LWVMAP_MORF, "wide", 17);
  std::vector<float> values(17, 1.0f);
  wide.set(1, values.data());
  slotAt("flat", 1.0);
  slotAt("wide", 1.0);
  newFrame(1);
  // "flat" holds two values per point, so its z counts as 0 and it adds (1, 2, 0). "wide", with 17
  // values per point, adds nothing; its first three values would have made this (3, 3, 1).
  expectNear(displaced(1), Vec3(2, 2, 0));
}

TEST_F(PointDisplacement, AGroupSlotScalesTheSumOfItsMembersOnce) {
  setMapValue("MORF", "smile", 1, {0, 1, 0});
  setMapValue("MORF", "frown", 1, {0, 0, 2});
  MorphGroup *group = instance->groups->append();
  group->setName("G:mouth");
  for (const char *name : {"smile", "frown"}) {
    MixerSlot *member = new MixerSlot;
    member->setMorphName(name);
    group->addSlot(member);
  }
  slotAt("G:mouth", 0.5);
  newFrame(1);
  expectNear(displaced(1), Vec3(1, 0.5, 1));
  // The walk's own step: the members' offsets in list order, each scaled by
  // its member's value.
  group->slots()->nextSlot()->nextSlot()->setValue(-0.5);
  const Vec3 members[2] = {Vec3(0, 1, 0), Vec3(0, 0, 2)};
  // slots() is the list's head, so two nextSlot() steps reach the second member, "frown". The sum
  // is 1 × (0, 1, 0) - 0.5 × (0, 0, 2) = (0, 1, -1); the group slot's 0.5 plays no part at this
  // level.
  expectNear(groupDisplacement(group, members, Vec3()), Vec3(0, 1, -1));
}

TEST_F(PointDisplacement, SequenceKeysMayNameGroupsToo) {
  setMapValue("MORF", "smile", 1, {0, 1, 0});
  MorphGroup *group = instance->groups->append();
  group->setName("G:mouth");
  MixerSlot *member = new MixerSlot;
  member->setMorphName("smile");
  member->setKeyValue(0.5);
  group->addSlot(member);
  // Both keys hold the same group and value, so the frame between them gives that value too: 2 ×
  // (0.5 × 1) = 1 in y.
  addKey("G:mouth", 0, 2.0);
  addKey("G:mouth", 10, 2.0);
  instance->interpolation = Interpolation::Linear;
  newFrame(5);
  expectNear(displaced(1), Vec3(1, 1, 0));
}

TEST_F(PointDisplacement, MissingAndEmptyGroupsGiveNoDisplacement) {
  setMapValue("MORF", "G:lost", 1, {0, 1, 0});
  slotAt("G:lost", 1.0); // no such group: its own map still counts
  MorphGroup *empty = instance->groups->append();
  empty->setName("G:empty");
  slotAt("G:empty", 1.0);
  newFrame(1);
  expectNear(displaced(1), Vec3(1, 1, 0));
  // With no members there is no offset to read, so the array may be null.
  expectNear(groupDisplacement(empty, nullptr, Vec3()), Vec3(0, 0, 0), 0);
  expectNear(groupDisplacement(nullptr, nullptr, Vec3()), Vec3(0, 0, 0), 0);
}

TEST_F(PointDisplacement, WithoutAnyGroupAGroupNameReadsItsOwnMap) {
  setMapValue("MORF", "G:lost", 1, {0, 1, 0});
  slotAt("G:lost", 0.5);
  addKey("G:lost", 0, 2.0);
  addKey("G:lost", 10, 2.0);
  instance->interpolation = Interpolation::Linear;
  newFrame(5);
  // The slot adds 0.5 × 1 and the sequence, between two equal keys, 2 × 1, which makes 2.5 in y.
  expectNear(displaced(1), Vec3(1, 2.5, 0));
}

TEST_F(PointDisplacement, MaskedSlotsAreScaledByTheTexturesMeanColour) {
  setMapValue("MORF", "smile", 1, {0, 1, 0});
  setMapValue("MORF", "smile", 0, {0, 1, 0});
  MixerSlot *slot = slotAt("smile", 1.0);
  struct Case {
    simhost::Texture::Layer layer;
    double share;
  } cases[] = {{constant(0, 0, 0), 0.0},
               {constant(0.5, 0.5, 0.5), 0.5},
               {constant(0.2, 0.4, 0.9), 0.5},
               {constant(1, 1, 1), 1.0}};
  // The share is the plain mean of the three channels: (0.2 + 0.4 + 0.9) / 3 = 0.5. The slot gets
  // its new mask before the old one is destroyed, so it never holds a dead handle during an
  // evaluation.
  for (const Case &c : cases) {
    LWTextureID old = slot->maskTexture();
    slot->setMaskTexture(maskOf({c.layer}));
    g_host.textureFuncs->destroy(old);
    newFrame(1);
    expectNear(displaced(1), Vec3(1, c.share, 0));
  }
  // Read at the point: a ramp from black at x = 0 to white at x = 1.
  simhost::Texture::Gradient ramp;
  g_host.textureFuncs->destroy(slot->maskTexture());
  slot->setMaskTexture(maskOf({simhost::Texture::Layer{ramp, 1.0}}));
  // No new frame is started after the swap, so the new mask must take effect within the same
  // frame.
  expectNear(displaced(1), Vec3(1, 1, 0));
  expectNear(displaced(0), Vec3(0, 0, 0));
}

// Records what the mask evaluation hands to the texture service.
LWMicropol seenSpot;
double seenColour[4];

// The colour array carries the result back as well, so its incoming values are copied before being
// overwritten. The mean of the result is (0.3 + 0.6 + 0.9) / 3 = 0.6, which the returned 0 cannot
// be mistaken for.
double recordEvaluate(LWTextureID, LWMicropol *spot, double *colour) {
  seenSpot = *spot;
  for (int i = 0; i < 4; ++i)
    seenColour[i] = colour[i];
  colour[0] = 0.3;
  colour[1] = 0.6;
  colour[2] = 0.9;
  return 0.0; // not used
}

TEST_F(PointDisplacement, TheMaskIsEvaluatedAtThePointWithAFixedSampleRecord) {
  LWTextureFuncs *real = g_host.textureFuncs;
  // Only evaluate is replaced in a copy of the real table. The copy is local, so the global
  // pointer must be put back before the test ends.
  LWTextureFuncs fake = *real;
  fake.evaluate = recordEvaluate;
  g_host.textureFuncs = &fake;
  // Preset to 9 so that the zeros checked below can only have come from the call.
  seenColour[0] = seenColour[3] = 9.0;
  // The handle is a dummy value that must not be dereferenced; the recording function ignores it.
  double mask = textureMask(reinterpret_cast<LWTextureID>(1), Vec3(1, 2, 3));
  g_host.textureFuncs = real;

  EXPECT_DOUBLE_EQ(mask, 0.6);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seenSpot.oPos[i], i + 1.0);
    EXPECT_EQ(seenSpot.wPos[i], i + 1.0);
    EXPECT_EQ(seenSpot.oScl[i], 1.0);
    EXPECT_EQ(seenSpot.gNorm[i], i == 1 ? 1.0 : 0.0);
    EXPECT_EQ(seenSpot.wNorm[i], i == 1 ? 1.0 : 0.0);
    EXPECT_EQ(seenSpot.ray[i], 0.0);
  }
  EXPECT_EQ(seenSpot.spotSize, 0.01);
  EXPECT_EQ(seenSpot.oAxis, 1);
  EXPECT_EQ(seenSpot.wAxis, 1);
  EXPECT_EQ(seenSpot.txVal, 0.0);
  EXPECT_EQ(seenSpot.oXfrm[0], 0.0);
  EXPECT_EQ(seenSpot.objID, LWITEM_NULL);
  EXPECT_EQ(seenColour[0], 0.0);
  EXPECT_EQ(seenColour[3], 0.0);
  EXPECT_EQ(textureMask(nullptr, Vec3()), 1.0);
}

class EffectorScaling : public PointDisplacement {
protected:
  // The mixer and the sequence each move point 1 by 1 in z, so it moves by 2 at full weight and
  // the tests can tell which part was scaled.
  void SetUp() override {
    PointDisplacement::SetUp();
    setMapValue("MORF", "up", 1, {0, 0, 1});
    slotAt("up", 1.0);
    addKey("up", 0, 1.0);
    addKey("up", 10, 1.0);
    instance->interpolation = Interpolation::Linear;
  }

  // An effector object at x with the given size; full intensity within half of it.
  simhost::Item &effectorAt(double x, double size) {
    simhost::Item &item = addItem(simhost::ItemKind::Object, "effector");
    setChannel(item, 0, x);
    setChannel(item, 6, size);
    Effector *effector = instance->effectors->append();
    effector->setItem(idOf(item));
    effector->setFalloff(0.5);
    return item;
  }
};

TEST_F(EffectorScaling, ClippingCapsTheWeightEvenWithoutEffectors) {
  newFrame(5);
  // Without effectors the weight is 1, capped to 0.5 by the clipping: 0.5 + 0.5 = 1. Freeing the
  // sequence gives 0.5 + 1 = 1.5, and freeing the mixer too gives 2. The settings apply without a
  // new frame.
  expectNear(displaced(1), Vec3(1, 0, 2));
  instance->clipping = 0.5;
  expectNear(displaced(1), Vec3(1, 0, 1));
  instance->affectSequence = 0;
  expectNear(displaced(1), Vec3(1, 0, 1.5));
  instance->affectMixer = 0;
  expectNear(displaced(1), Vec3(1, 0, 2));
}

TEST_F(EffectorScaling, OverlappingEffectorsAddUpToTheClipping) {
  effectorAt(1.0, 2.0);
  effectorAt(1.5, 2.0);
  newFrame(5);
  // Point 1 is 0 and 0.5 away from the two centres, both within the inner radius of 1, so the
  // weights add to 1 + 1 = 2 and each part moves by 2. Clipped to 1.5, the parts give 3.
  expectNear(displaced(1), Vec3(1, 0, 4)); // weight 2 on both parts
  instance->clipping = 1.5;
  expectNear(displaced(1), Vec3(1, 0, 3));
  // Point 2 at (0, 2, 0): sqrt(5) from the first (beyond), sqrt(6.25) = 2.5
  // from the second (beyond): no weight, no movement.
  expectNear(displaced(2), Vec3(0, 2, 0));
}

TEST_F(EffectorScaling, TheFalloffBandScalesBothParts) {
  effectorAt(2.5, 2.0); // point 1 is 1.5 away: half way through the band
  newFrame(5);
  // The band runs from 1 to 2, so at 1.5 the weight is 0.5 and the two parts add to 1. With the
  // mixer freed it is 1 + 0.5 = 1.5.
  expectNear(displaced(1), Vec3(1, 0, 1));
  instance->affectMixer = 0;
  expectNear(displaced(1), Vec3(1, 0, 1.5));
}

// The weights are kept from frame to frame only while nothing they depend on moves.
TEST_F(EffectorScaling, AMovedPointOrEffectorIsWeightedWhereItIsNow) {
  // The item is kept by reference so that its x channel can be changed between frames. Each change
  // is followed by a new frame before the point is evaluated.
  simhost::Item &effector = effectorAt(2.5, 2.0);
  newFrame(5);
  expectNear(displaced(1), Vec3(1, 0, 1)); // half way through the band
  face->mesh->points[1] = {2.5f, 0.0f, 0.0f};
  newFrame(6);
  expectNear(displaced(1), Vec3(2.5, 0, 2)); // at the centre: full weight
  setChannel(effector, 0, 100.0);
  newFrame(7);
  expectNear(displaced(1), Vec3(2.5, 0, 0)); // out of reach
  setChannel(effector, 0, 3.0);
  newFrame(8);
  expectNear(displaced(1), Vec3(2.5, 0, 2)); // within the inner half again
}

} // namespace
