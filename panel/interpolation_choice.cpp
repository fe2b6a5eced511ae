// The "interpolation" pop-up: its entries stand for the sequence's
// interpolation codes, and TCB interpolation brings the key's TCB field and
// the list's T, C and B columns.
#include "host/panels.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"

namespace {

// The entries of the pop-up, in order.
const Interpolation codes[] = {Interpolation::PerKey, Interpolation::Linear,
                               Interpolation::CatmullRom, Interpolation::BSpline,
                               Interpolation::Tcb};
const int entryCount = 5;

} // namespace

Interpolation interpolationCode(int entry) {
  return entry >= 0 && entry < entryCount ? codes[entry] : Interpolation::PerKey;
}

// A code no entry stands for (NoCurve) shows as "none".
int interpolationEntry(Interpolation code) {
  for (int entry = 0; entry < entryCount; ++entry)
    if (codes[entry] == code)
      return entry;
  return 0;
}

void onInterpolationChanged(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return;
  LWControl *tcb = instance->seqControls[kSeqTcb];
  drawControl(tcb, DR_GHOST);
  instance->interpolation = interpolationCode(controlInt(static_cast<LWControl *>(id)));
  if (instance->interpolation == Interpolation::Tcb && instance->currentKey)
    drawControl(tcb, DR_RENDER);
  // The "Morph List" shows three columns, or six with TCB.
  panels::redraw(instance->panel);
  requestInstanceUpdate(instance);
}
