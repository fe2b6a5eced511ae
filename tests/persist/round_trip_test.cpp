// A saved block read back gives the same instance, reduced to 32-bit floats,
// with its own envelopes, textures and drivers rebuilt.
#include "persist_fixture.h"

#include "model/slot_envelopes.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "io/state_store.h"
#include "plugin/displacement_server.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

// Starts each test with the filled instance, the block saved from it and a second instance loaded
// from that block. Both instances sit on the same object in one host, so items and channels can be
// compared by handle, and the fixture's list destroys them.
class RoundTrip : public PersistTest {
protected:
  void SetUp() override {
    // The scene and the activated plugin must be there before populated makes an instance.
    PersistTest::SetUp();
    source = populated();
    block = save(source);
    loaded = load(block);
  }

  MixerInstance *source = nullptr;
  json block;
  MixerInstance *loaded = nullptr;
};

TEST_F(RoundTrip, SavingTheLoadedBlockGivesTheSameBlock) {
  // Reducing to a 32-bit float twice changes nothing more, so 0.3, already 0.30000001192092896
  // after the first trip, is written the same again.
  EXPECT_EQ(save(loaded), block);
  // Neither the saves nor the load may have raised a message.
  EXPECT_TRUE(host.messages().all().empty());
}

TEST_F(RoundTrip, SettingsComeBack) {
  EXPECT_STREQ(loaded->name.c_str(), "legs");
  EXPECT_EQ(loaded->sheetStartFrame, 5);
  EXPECT_EQ(loaded->sheetEndFrame, 120);
  EXPECT_EQ(loaded->sliderMin, -50);
  EXPECT_EQ(loaded->sliderMax, 150);
  EXPECT_EQ(loaded->beforeBones, 1);
  EXPECT_EQ(loaded->interpolation, Interpolation::Tcb);
  EXPECT_EQ(loaded->loopSequence, 1);
  // Compared by name, as the setting is an index into the instance's own list.
  EXPECT_STREQ(loaded->weightMapNames[loaded->timeWeightMap], "wB");
  EXPECT_EQ(loaded->timeOffset, 12);
  EXPECT_EQ(loaded->inverseMap, 1);
  EXPECT_EQ(loaded->clipping, 1.5);
  EXPECT_EQ(loaded->affectSequence, 0);
  EXPECT_EQ(loaded->affectMixer, 1);
  EXPECT_EQ(loaded->needsRebuild, 1);
}

TEST_F(RoundTrip, DoublesComeBackAtFloatPrecision) {
  // Still the key appended first, though a later one has frame 0. 10.5 fits a float exactly, while
  // 0.3 comes back as the nearest float widened to double.
  MorphKey *key = nth(loaded->keys, 0);
  EXPECT_EQ(key->frame(), 10.5);
  EXPECT_EQ(key->value(), 0.30000001192092896);
  EXPECT_EQ(key->interpolation(), Interpolation::Linear);
  EXPECT_STREQ(key->morphName(), "smile");
  EXPECT_EQ(key->tcb().y, -0.25);
  EXPECT_EQ(nth(loaded->keys, 2)->tcb().x, double(0.1f));
  EXPECT_EQ(loaded->keys->count(), 3);
  Effector *effector = nth(loaded->effectors, 0);
  EXPECT_EQ(effector->item(), idOf(*driver));
  EXPECT_EQ(effector->easeIn(), double(0.2f));
  EXPECT_EQ(effector->easeOut(), double(-0.4f));
  EXPECT_EQ(effector->falloff(), 1.5);
  EXPECT_EQ(effector->intensity(), double(0.8f));
  EXPECT_EQ(nth(loaded->effectors, 1)->item(), idOf(*lamp));
}

TEST_F(RoundTrip, SlotsComeBackWithTheirOwnEnvelopesMaskAndDriver) {
  ASSERT_EQ(loaded->slots->countAfter(), 4);
  MixerSlot *smile = nth(loaded->slots, 0);
  EXPECT_EQ(smile->blend(), -1.0);
  EXPECT_EQ(smile->envelope(SlotSource::DrivenKey), nullptr);
  ASSERT_NE(smile->envelope(SlotSource::Keyframes), nullptr);
  // A different handle shows that the loaded slot doesn't share the source's envelope.
  EXPECT_NE(smile->envelope(SlotSource::Keyframes),
            nth(source->slots, 0)->envelope(SlotSource::Keyframes));
  EXPECT_DOUBLE_EQ(evaluate(smile->envelope(SlotSource::Keyframes), 0.25), 0.25);

  MixerSlot *jaw = nth(loaded->slots, 1);
  EXPECT_EQ(jaw->mode(), SlotSource::DrivenKey);
  EXPECT_EQ(jaw->blend(), 0.25);
  EXPECT_EQ(jaw->driverItem(), idOf(*driver));
  EXPECT_EQ(jaw->driverChannel(), channelOf(*driver, 0));
  EXPECT_DOUBLE_EQ(evaluate(jaw->envelope(SlotSource::DrivenKey), 1.0), 0.5);
  ASSERT_NE(jaw->maskTexture(), nullptr);
  EXPECT_NE(jaw->maskTexture(), nth(source->slots, 1)->maskTexture());
  // Checker cell 0 is black, cell 1 white, with a quarter of red laid over.
  EXPECT_EQ(colourAt(jaw->maskTexture(), 0.1, 0.1, 0.1), (std::array<double, 3>{0.25, 0, 0}));
  // White cell: 0.75 x (1, 1, 1) + 0.25 x (1, 0, 0) = (1, 0.75, 0.75).
  EXPECT_EQ(colourAt(jaw->maskTexture(), 0.6, 0.1, 0.1), (std::array<double, 3>{1.0, 0.75, 0.75}));

  MixerSlot *legs = nth(loaded->slots, 2);
  // From 1 at x = 0 to 0.5 at x = 3, halfway is 0.75.
  EXPECT_DOUBLE_EQ(evaluate(legs->envelope(SlotSource::Keyframes), 1.5), 0.75);
  EXPECT_DOUBLE_EQ(evaluate(legs->envelope(SlotSource::DrivenKey), 0.0), 0.5);

  MixerSlot *named = nth(loaded->slots, 3);
  // Names alone aren't resolved to a driver on load, even though an object called "driver" exists.
  EXPECT_EQ(named->driverItem(), nullptr);
  EXPECT_STREQ(named->channelName(), "Rotation.H");
}

TEST_F(RoundTrip, GroupsComeBackWithMembersInOrder) {
  ASSERT_EQ(loaded->groups->count(), 2);
  MorphGroup *legs = nth(loaded->groups, 0);
  EXPECT_STREQ(legs->nameText(), "G:legs");
  ASSERT_EQ(legs->memberCount(), 2);
  MixerSlot *first = legs->slots()->nextSlot();
  EXPECT_STREQ(first->morphName(), "smile");
  // EXPECT_DOUBLE_EQ allows 4 units in the last place, so the envelope's keys 0.2 and 0.4 must
  // come back as doubles; as floats their midpoint would miss 0.3 by about 4.5e-9.
  EXPECT_DOUBLE_EQ(evaluate(first->envelope(SlotSource::Keyframes), 0.5), 0.3);
  MixerSlot *second = first->nextSlot();
  EXPECT_EQ(second->driverItem(), idOf(*lamp));
  EXPECT_EQ(second->driverChannel(), channelOf(*lamp, 3));
  MorphGroup *empty = nth(loaded->groups, 1);
  EXPECT_STREQ(empty->nameText(), "G:empty");
  // A group without members has no list at all, not an empty head.
  EXPECT_EQ(empty->slots(), nullptr);
}

TEST_F(RoundTrip, LoadedEnvelopesReportTheirChanges) {
  LWEnvelopeID envelope = nth(loaded->slots, 0)->envelope(SlotSource::Keyframes);
  // Counted from here, so updates caused by the load itself don't matter.
  int before = host.instanceUpdates(loaded);
  g_host.envelopeFuncs->createKey(envelope, 5.0, 2.0);
  EXPECT_EQ(host.instanceUpdates(loaded), before + 1);
}

// The same block through kova.p, loaded as a host loads it.
TEST_F(RoundTrip, TheModuleLoadsSavesAndCopiesTheSameBlock) {
  simhost::DisplacementServer server(host, testing_paths::pluginPath());
  const LWInstanceFuncs &funcs = server.instanceFuncs();
  simhost::AppliedDisplacement *original = host.applyDisplacement(server, *face);
  simhost::AppliedDisplacement *duplicate = host.applyDisplacement(server, *face);
  ASSERT_TRUE(original && duplicate);
  // The block goes through JSON text first, so its floats must survive printing and parsing.
  simhost::StateReader reader(json::parse(block.dump()));
  EXPECT_EQ(funcs.load(original->instance, reader.loadState()), nullptr);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.failed());
  simhost::StateWriter writer;
  EXPECT_EQ(funcs.save(original->instance, writer.saveState()), nullptr);
  EXPECT_EQ(writer.items(), block);

  EXPECT_EQ(funcs.copy(duplicate->instance, original->instance), nullptr);
  // The original goes before the duplicate is saved, so the copy must stand on its own envelopes,
  // texture and groups.
  host.removeDisplacement(*original);
  simhost::StateWriter copied;
  EXPECT_EQ(funcs.save(duplicate->instance, copied.saveState()), nullptr);
  EXPECT_EQ(copied.items(), block);
  host.removeDisplacement(*duplicate);
}

} // namespace
