// One slider of the mixer list: a morph whose amount (value) comes each frame
// from a keyframe envelope, from a driven-key envelope read at a driver
// channel's value, or from a blend of the two, optionally masked by a texture.
// A slot whose morph name starts with "G:" stands for a group.
//
// The slot owns its two envelopes and its mask texture and destroys them
// through the host's functions when it is destroyed. Setting a new envelope or
// texture does not destroy the one it replaces: the caller does that.
// Items and channels are borrowed from the host.
//
// Fields are private; each has a reader named like the field and a writer
// set<Field>. List operations are called on the list's head.
#pragma once

#include "host/host_services.h"
#include "model/mixer_codes.h"
#include "model/morph_key.h"

class MixerSlot : public MorphKey {
public:
  // The blend value that means blending is off.
  static constexpr double kBlendOff = -1.0;

  MixerSlot();
  ~MixerSlot() override;

  // The keyframe or the driven-key envelope; null for any other code.
  LWEnvelopeID envelope(SlotSource source) const;
  // As above; any other code changes nothing. The slot takes ownership.
  void setEnvelope(LWEnvelopeID curve, SlotSource source);

  // Which value shows while blending is off.
  SlotSource mode() const;
  void setMode(SlotSource shown);
  // The envelope "set key" and "show envelope" work on: the driven-key one in driven-key mode,
  // the keyframe one in every other mode.
  SlotSource keyedSource() const;

  LWTextureID maskTexture() const;
  // The slot takes ownership.
  void setMaskTexture(LWTextureID texture);

  LWChannelID driverChannel() const;
  LWItemID driverItem() const;
  void setDriver(LWChannelID channel, LWItemID item);
  void setDriverItem(LWItemID item);

  // The stored blend, -1.0 when off.
  double blend() const;
  // 0.0 while blending is off, else the blend.
  double blendAmount() const;
  // 1.0 while blending is on, else 0.0.
  double blendOn() const;
  // -1.0 switches blending off.
  void setBlend(double amount);

  const Vec3 &driverPosition() const;
  void setDriverPosition(const Vec3 &position);
  // Heading, pitch, bank of the driver item.
  const Vec3 &driverRotation() const;
  void setDriverRotation(const Vec3 &rotation);
  // 'H', 'P', 'B': heading, pitch, bank of the driver; any other letter 0.0.
  double rotationOf(char axis) const;

  // Names of the driver channel and its group, to find the channel again after loading.
  const char *channelName() const;
  void setChannelName(const char *text);
  const char *channelGroupName() const;
  void setChannelGroupName(const char *text);

  double keyValue() const;
  void setKeyValue(double amount);
  double drivenValue() const;
  void setDrivenValue(double amount);

  // Recomputes keyValue, drivenValue and value for the time (seconds).
  void updateValue(double time);

  MixerSlot *nextSlot() const;

  // Appends a default slot after the last node.
  MixerSlot *append();
  // Appends a slot with the source's name, value, driver, blend and mode;
  // envelopes, texture, channel names and sequence fields are not copied.
  // Null and nothing appended for a null source.
  MixerSlot *cloneSlot(const MixerSlot *source);

private:
  Vec3 driverPosition_;
  Vec3 driverRotation_;
  TextString channelName_;
  TextString channelGroupName_;
  double keyValue_;
  double drivenValue_;
  LWItemID driverItem_;
  double blend_;
  LWEnvelopeID drivenEnvelope_;
  LWEnvelopeID keyEnvelope_;
  LWChannelID driverChannel_;
  LWTextureID maskTexture_;
  SlotSource mode_;
};
