// "Add Effector": the picked scene object becomes a new effector.
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/effectors_tab.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

LWItemID pickedItem(LWControl *control) {
  if (!control)
    return LWITEM_NULL;
  LWValue value{};
  value.ptr.type = LWT_POINTER;
  control->get(control, CTL_VALUE, &value);
  return static_cast<LWItemID>(value.ptr.ptr);
}

} // namespace

// A pick that names no object adds nothing: an effector without an item
// would weigh the points around the origin with nothing the artist can move.
// The new effector is shown at once, so the sliders never show the values
// of another effector while they edit this one.
void onAddEffector(LWControlID control, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWItemID item = pickedItem(static_cast<LWControl *>(control));
  if (!instance || !instance->effectors || !item)
    return;
  Effector *effector = instance->effectors->append();
  effector->setItem(item);
  instance->currentEffector = effector;
  showCurrentEffector(instance);
  requestInstanceUpdate(instance);
}
