// The "shift frames" drag button: while dragged it reports a whole-number
// distance from where the drag began; every tenth of it is a frame by which
// the marked keys (two or more), or else all keys, move.
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"

namespace {

const double distancePerFrame = 10.0;

// The keys of the list only: the head keeps its frame, as a saved and
// reloaded sequence has it, so the curve before the first key is the same
// before and after a save.
void shiftAllKeys(MorphKey *head, double frames) {
  for (MorphKey *key = head->nextKey(); key; key = key->nextKey())
    key->setFrame(key->frame() + frames);
}

void shiftMarkedKeys(SelectionNode *selection, double frames) {
  for (SelectionNode *mark = selection->nextSelection(); mark; mark = mark->nextSelection()) {
    MorphKey *key = static_cast<MorphKey *>(mark->target());
    key->setFrame(key->frame() + frames);
  }
}

} // namespace

void onShiftFrames(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !instance->keys)
    return;
  long long distance = controlInt(static_cast<LWControl *>(id));
  // A report within one of the start begins a new drag.
  if (distance >= -1 && distance <= 1)
    instance->shiftDragDistance = 0;
  double frames = double(distance - instance->shiftDragDistance) / distancePerFrame;
  instance->shiftDragDistance = distance;
  if (SelectionNode::count(instance->keySelection) > 1)
    shiftMarkedKeys(instance->keySelection, frames);
  else
    shiftAllKeys(instance->keys, frames);
  // Marked keys moved past unmarked ones would otherwise be read in the
  // wrong spans until something sorts the list again.
  keepKeysInOrder(instance);
  // The "frame" field follows the current key when it moved.
  showCurrentKey(instance);
  drawControl(instance->seqControls[kSeqMorphList], DR_REFRESH);
  redrawSheet(instance);
  requestInstanceUpdate(instance);
}
