// The list tables of the "Morph List" and the "Effectors List". Cell texts share one buffer: a
// returned text is valid until the next cell request.
#include "host/items.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/effectors_tab.h"
#include "panel/list_cell.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/whole_number.h"

namespace {

// Starts at the first key after the head, so row 0 takes no step and row 2 takes two. A row past
// the end runs into null. A negative row skips the loop and would leave the first key, which the
// check at the return turns into null.
MorphKey *keyAt(MixerInstance *instance, int row) {
  MorphKey *key = instance->keys ? instance->keys->nextKey() : nullptr;
  for (int i = 0; key && i < row; ++i)
    key = key->nextKey();
  return row >= 0 ? key : nullptr;
}

bool tcbColumns(const MixerInstance *instance) {
  return instance->interpolation == Interpolation::Tcb;
}

} // namespace

int morphListCount(void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  return instance && instance->keys ? instance->keys->count() : 0;
}

// The T, C and B columns have width only under TCB interpolation, and the name column gives up
// room for them. The total stays nearly the same: 120 + 30 + 20 + 3 * 13 = 209 with them, 160 + 30
// + 20 = 210 without.
int morphListColumnWidth(void *userData, int column) {
  MixerInstance *instance = instanceFromUserData(userData);
  bool tcb = instance && tcbColumns(instance);
  switch (column) {
  case 0:
    return tcb ? 120 : 160;
  case 1:
    return 30;
  case 2:
    return 20;
  case 3:
  case 4:
  case 5:
    return tcb ? 13 : 0;
  default:
    return 0;
  }
}

// The column is checked before the row because it indexes the headings. Row -1 asks for a heading;
// other rows without a key, below or past the list, give an empty cell.
char *morphListCell(void *userData, int row, int column) {
  static const char *headings[] = {"morph name", "frame", "%", "T", "C", "B"};
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return setCell("no data");
  if (column < 0 || column > 5)
    return setCell("");
  if (row == -1)
    return setCell(headings[column]);
  MorphKey *key = keyAt(instance, row);
  if (!key)
    return setCell("");
  switch (column) {
  case 0:
    return setCell(key->morphName());
  case 1:
    return setCell(truncateToInt(key->frame()));
  case 2:
    return setCell(percentOf(key->value()));
  case 3:
    // Shown in tenths, so that 0.5 appears as 5 and fits the narrow column.
    return setCell(truncateToInt(key->tcb().x * 10.0));
  case 4:
    return setCell(truncateToInt(key->tcb().y * 10.0));
  // Only column 5 can arrive here, as the range check above has turned away the rest.
  default:
    return setCell(truncateToInt(key->tcb().z * 10.0));
  }
}

int effectorListCount(void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  return instance && instance->effectors ? instance->effectors->count() : 0;
}

// These widths depend on no instance state, so the user data is ignored.
int effectorListColumnWidth(void *, int column) {
  static const int widths[] = {160, 30, 20};
  return column >= 0 && column < 3 ? widths[column] : 0;
}

// Follows the same order of checks as morphListCell, with three columns.
char *effectorListCell(void *userData, int row, int column) {
  static const char *headings[] = {"effector object", "intensity", "falloff"};
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return setCell("no data");
  if (column < 0 || column > 2)
    return setCell("");
  if (row == -1)
    return setCell(headings[column]);
  Effector *effector = effectorAtRow(instance, row);
  if (!effector)
    return setCell("");
  if (column == 1)
    return setCell(percentOf(effector->intensity()));
  if (column == 2)
    return setCell(percentOf(effector->falloff()));
  // Column 0 is the case left over. The name is looked up from the item at each request, and a
  // null name becomes an empty cell.
  const char *name = items::name(effector->item());
  return setCell(name ? name : "");
}
