// The key-bound fields of the "sequence" tab and the key list's order.
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"
#include "panel/whole_number.h"

void showCurrentKey(MixerInstance *instance) {
  MorphKey *key = instance ? instance->currentKey : nullptr;
  if (!key)
    return;
  LWControl **seq = instance->seqControls;
  setControlInt(seq[kSeqFrame], truncateToInt(key->frame()));
  setControlInt(seq[kSeqIntensity], percentOf(key->value()));
  setControlVector(seq[kSeqTcb], key->tcb().x, key->tcb().y, key->tcb().z);
  drawControl(seq[kSeqFrame], DR_REFRESH);
  drawControl(seq[kSeqIntensity], DR_REFRESH);
  drawControl(seq[kSeqTcb], DR_REFRESH);
}

// The evaluation finds a key's span by walking the list forward, so the list
// must be in frame order whenever the host evaluates; the key count it uses
// is otherwise refreshed only at the next frame.
void keepKeysInOrder(MixerInstance *instance) {
  if (!instance || !instance->keys)
    return;
  instance->keys->sortByFrame();
  instance->keyCount = instance->keys->count();
  if (instance->currentKey)
    setControlInt(instance->seqControls[kSeqMorphList], rowOfKey(instance, instance->currentKey));
}
