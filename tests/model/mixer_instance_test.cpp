/*
 * Checks the state a MixerInstance has straight after construction and what its destructor gives
 * back. The constructor leaves the four list heads null and makeListHeads adds them, so
 * destruction has to work both with and without them. The release test fills lists, clipboards,
 * groups, selections and name arrays, then reads the order of destruction from envelope handles
 * recorded by HostReleaseTest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_release_recorder.h"
#include "model/mixer_instance.h"

namespace {

// Taking the array by reference keeps its length in the type, so an array with a size other than
// kControlCount does not compile here.
bool allNull(LWControl *const (&controls)[MixerInstance::kControlCount]) {
  for (LWControl *control : controls)
    if (control)
      return false;
  return true;
}

// What the create callback adds on top of the constructor.
void makeListHeads(MixerInstance &instance) {
  // Each head is an empty list: elements are appended behind it, and the instance deletes it along
  // with them.
  instance.keys = new MorphKey;
  instance.slots = new MixerSlot;
  instance.effectors = new Effector;
  instance.groups = new MorphGroup;
}

TEST(MixerInstance, Defaults) {
  MixerInstance instance;
  EXPECT_EQ(instance.keyCount, 0);
  EXPECT_EQ(instance.slotCount, 0);
  EXPECT_EQ(instance.beforeBones, 0);
  EXPECT_EQ(instance.groupPanelGroup, nullptr);
  EXPECT_EQ(instance.groupPanelSlot, nullptr);
  EXPECT_EQ(instance.groupPanel, nullptr);
  EXPECT_EQ(instance.lastListClick, 0);
  EXPECT_EQ(instance.envelopeSerial, 0);
  EXPECT_EQ(instance.sliderMax, 100);
  EXPECT_EQ(instance.sliderMin, -100);
  EXPECT_EQ(instance.needsRebuild, 0);
  EXPECT_EQ(instance.affectMixer, 1);
  EXPECT_EQ(instance.affectSequence, 1);
  EXPECT_EQ(instance.autoKey, 1);
  EXPECT_EQ(instance.sheetPanel, nullptr);
  EXPECT_EQ(instance.sheetZoom, 1);
  EXPECT_EQ(instance.sheetDefaultHeight, 80);
  EXPECT_EQ(instance.sheetEndFrame, 200);
  EXPECT_EQ(instance.sheetStartFrame, 0);
  EXPECT_EQ(instance.currentTime, 0.0);
  EXPECT_EQ(instance.clipping, 2.0);
  EXPECT_TRUE(allNull(instance.seqControls));
  EXPECT_TRUE(allNull(instance.effControls));
  EXPECT_TRUE(allNull(instance.commonControls));
  EXPECT_TRUE(allNull(instance.mixerControls));
  EXPECT_TRUE(allNull(instance.sheetControls));
  EXPECT_TRUE(allNull(instance.topControls));
  EXPECT_TRUE(allNull(instance.groupControls));
  EXPECT_STREQ(instance.name.c_str(), "");
  EXPECT_EQ(instance.keyClipboard, nullptr);
  EXPECT_EQ(instance.slotClipboard, nullptr);
  // These two are asserted, not merely expected, because the count checks below dereference them.
  // Unlike the lists, the selections exist from construction.
  ASSERT_NE(instance.keySelection, nullptr);
  ASSERT_NE(instance.slotSelection, nullptr);
  EXPECT_EQ(instance.keySelection->count(), 0);
  EXPECT_EQ(instance.slotSelection->count(), 0);
  EXPECT_EQ(instance.loopSequence, 0);
  EXPECT_EQ(instance.currentEffector, nullptr);
  EXPECT_EQ(instance.currentTab, Tab::Sequence);
  EXPECT_EQ(instance.panel, nullptr);
  EXPECT_EQ(instance.inverseMap, 0);
  EXPECT_EQ(instance.timeOffset, 35);
  EXPECT_EQ(instance.timeWeightMap, 0);
  EXPECT_EQ(instance.currentKey, nullptr);
  EXPECT_EQ(instance.currentSlot, nullptr);
  EXPECT_EQ(instance.interpolation, Interpolation::CatmullRom);
  EXPECT_EQ(instance.currentFrame, 0.0);
  EXPECT_EQ(instance.keys, nullptr);
  EXPECT_EQ(instance.slots, nullptr);
  EXPECT_EQ(instance.effectors, nullptr);
  EXPECT_EQ(instance.groups, nullptr);
  EXPECT_EQ(instance.morphMapNames, nullptr);
  EXPECT_EQ(instance.weightMapNames, nullptr);
  EXPECT_STREQ(instance.descLine.c_str(), "kova");
}

// Covers both sparse states: null list heads as the constructor leaves them, then heads with no
// elements. There is nothing to compare; the test passes when both deletions run through.
TEST(MixerInstance, DestroysWithoutListsClipboardsOrGroups) {
  delete new MixerInstance;
  MixerInstance *created = new MixerInstance;
  makeListHeads(*created);
  delete created;
}

class MixerInstanceRelease : public HostReleaseTest {};

// Every owned part goes, each slot releasing its envelopes; the order shows in
// the envelopes of the mixer list, the clipboard and a group member.
TEST_F(MixerInstanceRelease, DestroysEverythingItOwns) {
  // Name arrays end with a null entry. The strings are literals, so only the arrays allocated from
  // them below may be freed.
  static const char *const kMapNames[] = {"<base>", "smile", nullptr};
  MixerInstance *instance = new MixerInstance;
  makeListHeads(*instance);
  instance->keys->append()->setMorphName("smile");
  MixerSlot *slot = instance->slots->append();
  // Handles 1, 2 and 3 each go to a different owner, so a skipped owner or a changed order of
  // destruction alters the recorded list.
  slot->setEnvelope(envelopeHandle(1), SlotSource::Keyframes);
  instance->effectors->append();
  instance->keyClipboard = new MorphKey;
  instance->keyClipboard->append();
  instance->slotClipboard = new MixerSlot;
  instance->slotClipboard->append()->setEnvelope(envelopeHandle(2), SlotSource::DrivenKey);
  MixerSlot *member = new MixerSlot;
  member->setEnvelope(envelopeHandle(3), SlotSource::Keyframes);
  // The group takes over the member, so the test does not delete it. The second group, appended
  // next, stays without members and must be destroyed as well.
  instance->groups->append()->addSlot(member);
  instance->groups->append();
  // The selections point at a slot and a key that the lists own. Destroying a selection must leave
  // its targets alone, or envelope 1 would be released twice.
  instance->slotSelection->add(slot);
  instance->keySelection->add(instance->keys->nextKey());
  // The instance takes ownership of the arrays themselves, so they have to come from new[].
  instance->morphMapNames.reset(new const char *[3] { kMapNames[0], kMapNames[1], kMapNames[2] });
  instance->weightMapNames.reset(new const char *[2] { "<none>", nullptr });
  instance->name = "legs";
  delete instance;
  EXPECT_EQ(released, (std::vector<std::string>{"E1", "E2", "E3"}));
}

} // namespace
