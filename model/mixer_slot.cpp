// One slot of the mixer list: its envelopes, mode, blend, driver and mask texture.
#include "model/mixer_slot.h"

#include "host/envelopes.h"
#include "host/services.h"
#include "host/textures.h"

namespace {} // namespace

// A list's head is built by this same constructor, so it too starts at full value in keyframe
// mode, with blending off and no host handles to give back.
MixerSlot::MixerSlot()
    : keyValue_(1.0), drivenValue_(1.0), driverItem_(LWITEM_NULL), blend_(kBlendOff),
      drivenEnvelope_(nullptr), keyEnvelope_(nullptr), driverChannel_(nullptr),
      maskTexture_(nullptr), mode_(SlotSource::Keyframes) {}

// Runs before the base ListNode destructor, which then deletes the slots that follow. Deleting a
// list's head therefore brings every slot of the list through here, each giving back its own
// texture and envelopes.
MixerSlot::~MixerSlot() {
  textures::destroy(maskTexture_);
  envelopes::destroy(drivenEnvelope_);
  envelopes::destroy(keyEnvelope_);
}

LWEnvelopeID MixerSlot::envelope(SlotSource source) const {
  switch (source) {
  case SlotSource::Keyframes:
    return keyEnvelope_;
  case SlotSource::DrivenKey:
    return drivenEnvelope_;
  default:
    return nullptr;
  }
}

void MixerSlot::setEnvelope(LWEnvelopeID curve, SlotSource source) {
  switch (source) {
  case SlotSource::Keyframes:
    keyEnvelope_ = curve;
    return;
  case SlotSource::DrivenKey:
    drivenEnvelope_ = curve;
    return;
  default:
    return;
  }
}

SlotSource MixerSlot::mode() const {
  return mode_;
}

void MixerSlot::setMode(SlotSource shown) {
  mode_ = shown;
}

// Differs from mode() for a code no name stands for: with mode 7, envelope(mode()) is null, while
// envelope(keyedSource()) is still the keyframe envelope.
SlotSource MixerSlot::keyedSource() const {
  return mode_ == SlotSource::DrivenKey ? SlotSource::DrivenKey : SlotSource::Keyframes;
}

LWTextureID MixerSlot::maskTexture() const {
  return maskTexture_;
}

void MixerSlot::setMaskTexture(LWTextureID texture) {
  maskTexture_ = texture;
}

LWChannelID MixerSlot::driverChannel() const {
  return driverChannel_;
}

LWItemID MixerSlot::driverItem() const {
  return driverItem_;
}

// Only the two handles change; the stored channel and group names are set separately and must be
// kept in step by the caller.
void MixerSlot::setDriver(LWChannelID channel, LWItemID item) {
  driverChannel_ = channel;
  driverItem_ = item;
}

void MixerSlot::setDriverItem(LWItemID item) {
  driverItem_ = item;
}

double MixerSlot::blend() const {
  return blend_;
}

double MixerSlot::blendAmount() const {
  return blend_ == kBlendOff ? 0.0 : blend_;
}

double MixerSlot::blendOn() const {
  return blend_ == kBlendOff ? 0.0 : 1.0;
}

void MixerSlot::setBlend(double amount) {
  blend_ = amount;
}

const Vec3 &MixerSlot::driverPosition() const {
  return driverPosition_;
}

void MixerSlot::setDriverPosition(const Vec3 &position) {
  driverPosition_ = position;
}

const Vec3 &MixerSlot::driverRotation() const {
  return driverRotation_;
}

void MixerSlot::setDriverRotation(const Vec3 &rotation) {
  driverRotation_ = rotation;
}

double MixerSlot::rotationOf(char axis) const {
  switch (axis) {
  case 'H':
    return driverRotation_.x;
  case 'P':
    return driverRotation_.y;
  case 'B':
    return driverRotation_.z;
  default:
    return 0.0;
  }
}

const char *MixerSlot::channelName() const {
  return channelName_.c_str();
}

void MixerSlot::setChannelName(const char *text) {
  channelName_ = text;
}

const char *MixerSlot::channelGroupName() const {
  return channelGroupName_.c_str();
}

void MixerSlot::setChannelGroupName(const char *text) {
  channelGroupName_ = text;
}

double MixerSlot::keyValue() const {
  return keyValue_;
}

void MixerSlot::setKeyValue(double amount) {
  keyValue_ = amount;
}

double MixerSlot::drivenValue() const {
  return drivenValue_;
}

void MixerSlot::setDrivenValue(double amount) {
  drivenValue_ = amount;
}

// The cast is unchecked: every node after this one must be a MixerSlot.
MixerSlot *MixerSlot::nextSlot() const {
  return static_cast<MixerSlot *>(nextNode());
}

// Hides MorphKey::append, which is not virtual. Called through a MorphKey pointer, the base
// version would link a plain MorphKey into the slot list, and nextSlot would then cast it wrongly.
MixerSlot *MixerSlot::append() {
  MixerSlot *slot = new MixerSlot;
  appendNode(slot);
  return slot;
}

// Envelopes and texture stay out of the copy because each slot destroys its own; a shared handle
// would be destroyed twice.
MixerSlot *MixerSlot::cloneSlot(const MixerSlot *source) {
  if (!source)
    return nullptr;
  MixerSlot *slot = append();
  slot->setMorphName(source->morphName());
  slot->setValue(source->value());
  // The driver handles are borrowed and never destroyed by a slot, so both slots may hold them.
  slot->setDriver(source->driverChannel_, source->driverItem_);
  slot->blend_ = source->blendOn() != 0.0 ? source->blend_ : kBlendOff;
  slot->mode_ = source->mode_;
  return slot;
}
