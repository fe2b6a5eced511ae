// A click in the "Morph List": the clicked key becomes the current key; a
// plain click marks it alone, Ctrl adds or removes it, Shift marks the run
// from the previous current key to it.
#include "host/panels.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/key_qualifiers.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"

void onMorphListEvent(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !instance->keySelection)
    return;
  MorphKey *clicked = keyAtRow(instance, controlInt(static_cast<LWControl *>(id)));
  KeyQualifiers keys;
  keys.read(panels::table(), instance->panel);
  if (keys.shiftDown && !keys.ctrlDown)
    instance->keySelection->selectRange(instance->currentKey, clicked);
  instance->currentKey = clicked;
  if (!keys.ctrlDown && !keys.shiftDown)
    instance->keySelection->clear()->toggle(clicked);
  else if (keys.ctrlDown)
    instance->keySelection->toggle(clicked);
  if (clicked) {
    showCurrentKey(instance);
    enableWithSelection(Tab::Sequence, instance);
  } else {
    // A click past the last key leaves no key to edit.
    disableWithoutSelection(Tab::Sequence, instance);
  }
  redrawSheet(instance);
}
