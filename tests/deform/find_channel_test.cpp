// Finding a driver channel by name in the host's channel tree, and its owner.
#include "host/channels.h"

#include "deform_fixture.h"
#include "services/handles.h"

namespace {

class FindChannel : public DeformTest {
protected:
  LWChannelID handle(simhost::Channel &channel) { return simhost::toHandle(&channel); }
  LWChanGroupID handle(simhost::ChannelGroup &group) { return simhost::toHandle(&group); }
  simhost::ChannelGroup &top(const char *name) { return host.scene().rootGroup().addGroup(name); }
};

TEST_F(FindChannel, SearchesDepthFirstAndComparesNamesExactly) {
  // rig { arm { Position.X } }, then a top-level arm { Position.X }.
  simhost::ChannelGroup &rig = top("rig");
  simhost::ChannelGroup &nestedArm = rig.addGroup("arm");
  simhost::Channel &nested = nestedArm.addChannel("Position.X");
  simhost::ChannelGroup &topArm = top("arm");
  simhost::Channel &topLevel = topArm.addChannel("Position.X");
  topArm.addChannel("Position.Y");

  EXPECT_EQ(findChannel("Position.X", "arm", nullptr, 0), handle(nested));
  EXPECT_EQ(findChannel("Position.Y", "arm", nullptr, 0), handle(*topArm.channels[1]));
  EXPECT_EQ(findChannel("Position.X", "Arm", nullptr, 0), nullptr);
  EXPECT_EQ(findChannel("position.x", "arm", nullptr, 0), nullptr);
  EXPECT_EQ(findChannel("Position.X", "rig", nullptr, 0), nullptr);
  EXPECT_EQ(findChannel("Position.X", "face", nullptr, 0), handle(*face->channels[0]));
  // From a start group: only below it, and the group itself when inclusive.
  EXPECT_EQ(findChannel("Position.X", "arm", handle(topArm), 0), nullptr);
  EXPECT_EQ(findChannel("Position.X", "arm", handle(topArm), 1), handle(topLevel));
  EXPECT_EQ(findChannel("Position.X", "arm", handle(rig), 1), handle(nested));
  EXPECT_EQ(findChannel(nullptr, "arm", nullptr, 0), nullptr);
  EXPECT_EQ(findChannel("Position.X", nullptr, nullptr, 0), nullptr);
}

TEST_F(FindChannel, OwnerIsTheItemWhoseGroupHoldsTheChannel) {
  simhost::Item &arm = addItem(simhost::ItemKind::Object, "arm");
  simhost::Item &bone = addItem(simhost::ItemKind::Bone, "elbow", &arm);
  simhost::Item &lamp = addItem(simhost::ItemKind::Light, "lamp");
  simhost::Item &camera = addItem(simhost::ItemKind::Camera, "camera");
  simhost::Channel &underBone = bone.group->addGroup("extra").addChannel("twist");
  simhost::Channel &underTopLevel = arm.group->addGroup("extra").addChannel("twist");
  simhost::Channel &loose = top("loose").addChannel("free");

  EXPECT_EQ(findChannelOwner(handle(*arm.channels[3])), idOf(arm));
  EXPECT_EQ(findChannelOwner(handle(*bone.channels[0])), idOf(bone));
  EXPECT_EQ(findChannelOwner(handle(*lamp.channels[0])), idOf(lamp));
  EXPECT_EQ(findChannelOwner(handle(*camera.channels[0])), idOf(camera));
  // A sub-group's owner is found by walking up, but a top-level group is
  // tried only when it is the channel's own group.
  EXPECT_EQ(findChannelOwner(handle(underBone)), idOf(bone));
  EXPECT_EQ(findChannelOwner(handle(underTopLevel)), LWITEM_NULL);
  EXPECT_EQ(findChannelOwner(handle(loose)), LWITEM_NULL);
  EXPECT_EQ(findChannelOwner(nullptr), LWITEM_NULL);
  EXPECT_EQ(findItemByChannelGroup(nullptr), LWITEM_NULL);
}

} // namespace
