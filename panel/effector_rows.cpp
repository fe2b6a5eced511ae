// The "effectors" tab's rows of the shared value handler. The effector's
// own rows act only on a selected effector; clipping and the two boxes
// apply to all effectors together.
#include "model/mixer_instance.h"
#include "panel/effectors_tab.h"
#include "panel/key_qualifiers.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

double fractionOf(LWControl *control) {
  return controlInt(control) / 100.0;
}

int boxValue(LWControl *control) {
  return controlInt(control) ? 1 : 0;
}

bool applyEffectorRow(Effector *effector, LWControl **eff, LWControl *control) {
  if (control == eff[kEffEaseIn])
    effector->setEaseIn(fractionOf(control));
  else if (control == eff[kEffEaseOut])
    effector->setEaseOut(fractionOf(control));
  else if (control == eff[kEffFalloff])
    effector->setFalloff(fractionOf(control));
  else if (control == eff[kEffIntensity])
    effector->setIntensity(applySliderModifiers(control, controlInt(control)) / 100.0);
  else
    return false;
  if (control != eff[kEffIntensity])
    drawControl(eff[kEffCanvas], DR_REFRESH);
  return true;
}

} // namespace

bool applyEffectorsRow(MixerInstance *instance, LWControl *control) {
  if (!instance || !control)
    return false;
  LWControl **eff = instance->effControls;
  if (control == eff[kEffClipping])
    instance->clipping = fractionOf(control);
  else if (control == eff[kEffAffectSequence])
    instance->affectSequence = boxValue(control);
  else if (control == eff[kEffAffectMixer])
    instance->affectMixer = boxValue(control);
  else if (instance->currentEffector)
    return applyEffectorRow(instance->currentEffector, eff, control);
  else
    return false;
  return true;
}
