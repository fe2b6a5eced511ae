// The sheet's mouse: a left click picks the slot or key of the row under
// it, a right-button drag changes that slot's or key's value by one percent
// per pixel to the right.
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/set_key_notice.h"
#include "mixer_ui/sheet.h"
#include "mixer_ui/sheet_canvas.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

// Turns presses and moves on the sheet into selection and value changes. A press stores the drag's
// start point and, with the drag buttons down, the value at that moment; later moves work from
// these stored figures, so the press has to come first. A left click maps y to a row, the row to a
// list node, and brings the current node, the selection and the panel's list control into line.
const int leftButton = 0x20;
const int dragButtons = 0xC0;
const double pixelsPerUnit = 100.0;

// Integer division truncating toward zero, as a click above the first row
// must not reach it.
int rowAt(int y, int rowHeight) {
  return (y - kSheetOrigin) / rowHeight;
}

// Takes up to row steps along the list and gives null for a negative row or one past the last
// node. The cast relies on each node after the first being a Node as well.
template <typename Node> Node *nodeAtRow(Node *first, int row) {
  if (row < 0)
    return nullptr;
  Node *node = first;
  for (int i = 0; node && i < row; ++i)
    node = static_cast<Node *>(node->nextNode());
  return node;
}

void selectSlot(MixerInstance *instance, int y) {
  // Rows are 15 pixels high from y 4, so y 33 is row 1 and y 34 is row 2.
  int row = rowAt(y, kSheetMixerRow);
  MixerSlot *first = instance->slots ? instance->slots->nextSlot() : nullptr;
  instance->currentSlot = nodeAtRow(first, row);
  // Clearing first makes the toggle select the slot; without it, a slot already selected would be
  // switched off.
  instance->slotSelection->clear();
  instance->slotSelection->toggle(instance->currentSlot);
  // The list control gets -1 rather than the clicked row when no slot lies there.
  setControlInt(instance->mixerControls[kMixList], instance->currentSlot ? row : -1);
  drawControl(instance->mixerControls[kMixList], DR_REFRESH);
}

void selectKey(MixerInstance *instance, int y) {
  int row = rowAt(y, kSheetSequenceRow);
  MorphKey *first = instance->keys ? instance->keys->nextKey() : nullptr;
  instance->currentKey = nodeAtRow(first, row);
  instance->keySelection->clear();
  instance->keySelection->toggle(instance->currentKey);
  setControlInt(instance->seqControls[kSeqMorphList], instance->currentKey ? row : -1);
  drawControl(instance->seqControls[kSeqMorphList], DR_REFRESH);
}

double draggedValue(const MixerInstance *instance) {
  if (instance->currentTab == Tab::Mixer && instance->currentSlot)
    return instance->currentSlot->value();
  if (instance->currentTab == Tab::Sequence && instance->currentKey)
    return instance->currentKey->value();
  return 0.0;
}

} // namespace

void onSheetMouseButton(LWPanelID, void *userData, int qualifiers, int x, int y) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return;
  instance->dragStartX = x;
  instance->dragStartY = y;
  resetSetKeyNotice(instance);
  if ((qualifiers & leftButton) && !(qualifiers & dragButtons)) {
    if (instance->currentTab == Tab::Mixer)
      selectSlot(instance, y);
    else if (instance->currentTab == Tab::Sequence)
      selectKey(instance, y);
    redrawSheet(instance);
  }
  // Both bits of 0xC0 must be set: a press with just one of them neither picks a row nor starts a
  // drag.
  if ((qualifiers & dragButtons) == dragButtons)
    instance->dragStartValue = draggedValue(instance);
}

void onSheetMouseMove(LWPanelID, void *userData, int qualifiers, int x, int) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || (qualifiers & dragButtons) != dragButtons)
    return;
  // Starting from 0.25, 30 pixels to the right give 0.55. Working from the stored start value
  // keeps moves from adding up, and returning to the start point restores the value.
  double value = instance->dragStartValue + (double(x) - instance->dragStartX) / pixelsPerUnit;
  if (instance->currentTab == Tab::Mixer && instance->currentSlot) {
    instance->currentSlot->setValue(value);
    if (instance->autoKey)
      setKey(nullptr, instance, nullptr);
    drawControl(instance->mixerControls[kMixList], DR_REFRESH);
    instance->suspendUpdate = 1;
  } else if (instance->currentTab == Tab::Sequence && instance->currentKey) {
    instance->currentKey->setValue(value);
    drawControl(instance->seqControls[kSeqMorphList], DR_REFRESH);
  }
  requestInstanceUpdate(instance);
  redrawSheet(instance);
}
