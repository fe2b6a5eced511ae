// Which effector the "Effectors List" marks, and the tab showing it.
#include "model/mixer_instance.h"
#include "model/row_cursor.h"
#include "panel/effectors_tab.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/whole_number.h"

Effector *effectorAtRow(const MixerInstance *instance, int row) {
  if (!instance || !instance->effectors || row < 0)
    return nullptr;
  static RowCursor rows;
  return static_cast<Effector *>(rows.after(instance->effectors, row + 1));
}

int rowOfEffector(const MixerInstance *instance, const Effector *effector) {
  if (!instance || !instance->effectors || !effector)
    return -1;
  int row = 0;
  for (Effector *e = instance->effectors->nextEffector(); e; e = e->nextEffector(), ++row)
    if (e == effector)
      return row;
  return -1;
}

void showCurrentEffector(MixerInstance *instance) {
  if (!instance)
    return;
  LWControl **eff = instance->effControls;
  Effector *effector = instance->currentEffector;
  setControlInt(eff[kEffList], rowOfEffector(instance, effector));
  if (effector) {
    setControlInt(eff[kEffEaseIn], percentOf(effector->easeIn()));
    setControlInt(eff[kEffEaseOut], percentOf(effector->easeOut()));
    setControlInt(eff[kEffIntensity], percentOf(effector->intensity()));
    setControlInt(eff[kEffFalloff], percentOf(effector->falloff()));
  }
  // Drawing a hidden tab's control would show it.
  if (instance->currentTab == Tab::Effectors) {
    if (effector)
      enableWithSelection(Tab::Effectors, instance);
    else
      disableWithoutSelection(Tab::Effectors, instance);
  }
  drawControl(eff[kEffList], DR_REFRESH);
  drawControl(eff[kEffCanvas], DR_REFRESH);
}

// A click past the last row selects nothing: the effector's sliders are
// ghosted and the canvas cleared, so no edit can go to an unseen effector.
void onEffectorListEvent(LWControlID control, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return;
  int row = controlInt(static_cast<LWControl *>(control));
  instance->currentEffector = effectorAtRow(instance, row);
  showCurrentEffector(instance);
}
