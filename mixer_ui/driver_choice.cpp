// "driver" and "channel": which item and which of its motion channels
// drive a slot's driven-key envelope.
#include "host/channels.h"
#include "host/items.h"
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/set_key_notice.h"
#include "model/mixer_instance.h"
#include "model/slot_drivers.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

// Turns a pick in the driver or channel control into the slot's stored channel name, group name
// and driver, then shows the stored result in both controls. onDriverChanged hands applyDriver to
// forChosenSlots, and applyDriver picks chooseItem or chooseChannel by the control that changed.
// Both end in channelOfItem, which searches by the names on the slot, so the names must be set
// before it runs.
LWItemID pickedItem(LWControl *control) {
  LWValue value{};
  value.ptr.type = LWT_POINTER;
  control->get(control, CTL_VALUE, &value);
  return static_cast<LWItemID>(value.ptr.ptr);
}

LWChannelID channelOfItem(MixerSlot *slot, LWItemID item) {
  if (!items::available())
    return nullptr;
  return findChannel(slot->channelName(), slot->channelGroupName(), items::channelGroup(item), 1);
}

void chooseItem(MixerSlot *slot, LWItemID item) {
  if (!item || !items::available())
    return;
  // A slot with no channel name yet takes the first one, so the search below has a name to look
  // for.
  if (!slot->channelName()[0])
    slot->setChannelName(channelNames[0]);
  const char *name = items::name(item);
  slot->setChannelGroupName(name ? name : "");
  slot->setDriver(channelOfItem(slot, item), item);
}

void chooseChannel(MixerSlot *slot, int index) {
  // Indices 0 to 5 pick a name; -1 or 6 leaves the slot unchanged, as does a slot with no driver
  // item.
  if (!slot->driverItem() || index < 0 || index > 5)
    return;
  slot->setChannelName(channelNames[index]);
  // The item stays; only its channel is looked up again, under the new name.
  slot->setDriver(channelOfItem(slot, slot->driverItem()), slot->driverItem());
}

} // namespace

void showDriverItem(LWControl *control, const MixerSlot *slot) {
  if (!control || !slot)
    return;
  LWValue driver{};
  driver.ptr.type = LWT_POINTER;
  driver.ptr.ptr = slot->driverItem();
  control->set(control, CTL_VALUE, &driver);
}

void applyDriver(LWControl *control, MixerInstance *instance, MixerSlot *slot) {
  LWControl **block = blockOf(instance, control);
  if (!block || !slot)
    return;
  if (control == block[kMixDriver])
    chooseItem(slot, pickedItem(control));
  else if (control == block[kMixChannel])
    chooseChannel(slot, controlInt(control));
}

// A choice that changed nothing (a channel before any driver item, no item
// picked) does not stay on show: both controls show what the slot holds.
void onDriverChanged(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  LWControl **block = blockOf(instance, control);
  if (!block)
    return;
  resetSetKeyNotice(instance);
  forChosenSlots(instance, control, applyDriver);
  if (MixerSlot *slot = targetSlot(instance, control)) {
    showDriverItem(block[kMixDriver], slot);
    setControlInt(block[kMixChannel], channelIndex(slot));
  }
}
