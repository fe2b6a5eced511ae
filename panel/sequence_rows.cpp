// The "sequence" tab's rows of the shared value handler: the current key's
// frame, intensity and TCB, and the sequence's own settings.
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/key_qualifiers.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"

namespace {

// Fields show percent and keys keep fractions, so a field value of 75 is stored as 0.75.
const double percent = 100.0;

// The record starts zeroed, so the three numbers are 0 if the host writes nothing. The caller must
// pass a control that is not null.
void readTcb(LWControl *control, double tcb[3]) {
  LWValue value{};
  value.fvec.type = LWT_VFLOAT;
  control->get(control, CTL_VALUE, &value);
  for (int i = 0; i < 3; ++i)
    tcb[i] = value.fvec.val[i];
}

// A new frame can carry the key past its neighbours, so the list is sorted again at once.
void setKeyFrame(MixerInstance *instance, MorphKey *key, LWControl *control) {
  key->setFrame(controlInt(control));
  keepKeysInOrder(instance);
}

// The field shows what the key keeps: each number within -1 to 1.
void setKeyTcb(MorphKey *key, LWControl *control) {
  double tcb[3];
  readTcb(control, tcb);
  key->setTcb(tcb[0], tcb[1], tcb[2]);
  setControlVector(control, key->tcb().x, key->tcb().y, key->tcb().z);
}

// Returns whether the control is one of the key's rows, not whether anything changed. With no
// current key the value is dropped, but the answer is still true, so the search for the control's
// owner ends here.
bool applyKeyRow(MixerInstance *instance, LWControl *control) {
  LWControl **seq = instance->seqControls;
  MorphKey *key = instance->currentKey;
  if (control == seq[kSeqFrame]) {
    if (key)
      setKeyFrame(instance, key, control);
  } else if (control == seq[kSeqIntensity]) {
    if (key)
      key->setValue(applySliderModifiers(control, controlInt(control)) / percent);
  } else if (control == seq[kSeqTcb]) {
    if (key)
      setKeyTcb(key, control);
  } else {
    return false;
  }
  return true;
}

// The check boxes are reduced to 0 or 1, while the weight map index and the time offset are stored
// as the control reports them. These belong to the instance and need no current key.
bool applySettingsRow(MixerInstance *instance, LWControl *control) {
  LWControl **seq = instance->seqControls;
  if (control == seq[kSeqLoop])
    instance->loopSequence = controlInt(control) ? 1 : 0;
  else if (control == seq[kSeqTimeWeight])
    instance->timeWeightMap = controlInt(control);
  else if (control == seq[kSeqTimeOffset])
    instance->timeOffset = controlInt(control);
  else if (control == seq[kSeqInverseMap])
    instance->inverseMap = controlInt(control) ? 1 : 0;
  else
    return false;
  return true;
}

} // namespace

// The null check must stay ahead of the comparisons: control slots can be null, so a null control
// could match one of them and be taken for a row of this tab.
bool applySequenceRow(MixerInstance *instance, LWControl *control) {
  if (!instance || !control)
    return false;
  return applyKeyRow(instance, control) || applySettingsRow(instance, control);
}
