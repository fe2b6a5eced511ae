// The per-frame recomputation of a slot's value, and where its driven-key envelope is read.
#include "model/mixer_slot.h"

#include <cstring>

#include "host/channels.h"
#include "host/envelopes.h"
#include "host/items.h"
#include "host/services.h"
#include "model/slot_envelopes.h"

namespace {

// Index of a rotation channel's axis letter: "Rotation.H".
const int axisLetterIndex = 9;

// The rotation component the channel stands for when a controller other than
// keyframes drives it ('H', 'P' or 'B'), else 0.
char controlledAxis(const char *channelName, LWItemID item) {
  if (!channelName || channelName[0] != 'R' || std::strlen(channelName) <= axisLetterIndex)
    return 0;
  int codes[3] = {0, 0, 0};
  if (item)
    items::controller(item, LWIP_ROTATION, codes);
  const char axes[3] = {'H', 'P', 'B'};
  for (int i = 0; i < 3; ++i)
    if (channelName[axisLetterIndex] == axes[i] && codes[i] != 0)
      return axes[i];
  return 0;
}

} // namespace

double driverInput(const MixerSlot *slot, double time) {
  if (!slot || !slot->driverChannel() || !channels::available())
    return 0.0;
  // The host's own rotation counts when a controller (targeting, path
  // alignment, IK) overrides the channel's curve.
  char axis = controlledAxis(channels::name(slot->driverChannel()), slot->driverItem());
  return axis ? slot->rotationOf(axis) : channels::evaluate(slot->driverChannel(), time);
}

void MixerSlot::updateValue(double time) {
  // Without the host's tables the values stay as they are.
  if (keyEnvelope_ && envelopes::available())
    keyValue_ = envelopes::evaluate(keyEnvelope_, time);
  if (drivenEnvelope_ && driverChannel_ && envelopes::available() && channels::available())
    drivenValue_ = envelopes::evaluate(drivenEnvelope_, driverInput(this, time));
  if (blend_ != kBlendOff)
    setValue(keyValue_ * blend_ + (1.0 - blend_) * drivenValue_);
  else if (mode_ == SlotSource::Keyframes)
    setValue(keyValue_);
  else if (mode_ == SlotSource::DrivenKey)
    setValue(drivenValue_);
  else
    setValue(1.0);
}
