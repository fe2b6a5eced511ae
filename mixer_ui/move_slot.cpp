// "u" and "d": the target slot changes places with its neighbour. Only the
// order changes, so the host is not asked to evaluate again.
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

void onMoveSlot(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  LWControl **block = blockOf(instance, control);
  if (!block)
    return;
  MixerSlot *slot = targetSlot(instance, control);
  if (!slot) {
    showError("please select morph to move on the list", nullptr);
    return;
  }
  LWControl *list = block[kMixList];
  int row = controlInt(list);
  bool up = control == block[kMixUp];
  ListNode *neighbour = up ? slot->prevNode() : slot->nextNode();
  bool moves = neighbour && neighbour != blockHead(instance, control);
  if (moves) {
    slot->swapWith(neighbour);
    setControlInt(list, up ? row - 1 : row + 1);
  }
  drawControl(list, DR_REFRESH);
}
