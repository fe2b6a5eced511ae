// The name dialog of "make group".
#include "host/panels.h"
#include "host/services.h"
#include "mixer_ui/make_group.h"
#include "model/mixer_instance.h"
#include "model/morph_group.h"
#include "panel/panel_controls.h"

namespace {

// Asks for a group name in a dialog and returns it, or an empty string when the dialog can't be
// made, is cancelled or the name is taken. The caller gets the same empty result for all three;
// only a taken name also shows an error box.
const int fieldWidth = 25;
const int nameBufferSize = 80;
const int okAndCancel = 3;
const int prefixLength = 2;

bool groupNameTaken(MixerInstance *instance, const char *typed) {
  if (!instance->groups)
    return false;
  for (MorphGroup *group = instance->groups->nextGroup(); group; group = group->nextGroup()) {
    const TextString &name = group->name();
    // The typed text is compared with the stored name past its first two characters, so a
    // seven-character name is matched on its last five. The length test keeps the offset inside
    // shorter names.
    if (name.length() >= prefixLength && TextString(name.c_str() + prefixLength).equals(typed))
      return true;
  }
  return false;
}

// Typing goes into the field at once.
void activate(LWControl *field) {
  LWValue value{};
  value.intv.type = LWT_INTEGER;
  if (field)
    field->set(field, CTL_ACTIVATE, &value);
}

} // namespace

TextString askGroupName(MixerInstance *instance) {
  if (!instance)
    return TextString();
  LWPanelID dialog = panels::create("enter group name");
  if (!dialog)
    return TextString();
  LWPanControlDesc edit{};
  edit.string.type = LWT_STRING;
  edit.string.width = fieldWidth;
  LWControl *field = addKovaControl(dialog, "EditControl", edit, "group name", instance, nullptr);
  setControlText(field, "");
  activate(field);
  int confirmed = panels::open(dialog, okAndCancel);
  char typed[nameBufferSize];
  // Read before destroy, while the field still exists, and used only if confirmed.
  readControlText(field, typed, nameBufferSize);
  panels::destroy(dialog);
  if (!confirmed)
    return TextString();
  if (groupNameTaken(instance, typed)) {
    showError("group already exist", "please specify unique name");
    return TextString();
  }
  return TextString(typed);
}
