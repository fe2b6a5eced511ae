// The table of the "Morph Mixer List" and of the group panel's member list.
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "model/mixer_slot.h"
#include "model/morph_group.h"
#include "model/row_cursor.h"
#include "panel/list_cell.h"
#include "panel/panel_controls.h"
#include "panel/whole_number.h"

namespace {

const int columnCount = 4;

// "E" for a keyframes slot with its key envelope, "D" for a driven-key slot
// with its driven envelope: the envelope the slot's mode reads.
const char *envelopeMark(const MixerSlot *slot) {
  if (slot->mode() == SlotSource::Keyframes && slot->envelope(SlotSource::Keyframes))
    return "E";
  if (slot->mode() == SlotSource::DrivenKey && slot->envelope(SlotSource::DrivenKey))
    return "D";
  return "";
}

int membersAfter(const MixerSlot *head) {
  return head ? head->count() : 0;
}

} // namespace

// A walk of fewer than one step still moves once, as the list's own walk
// does: row -1 (a click above the rows) gives the first slot.
MixerSlot *slotAtRow(MixerSlot *head, int row) {
  static RowCursor rows;
  return static_cast<MixerSlot *>(rows.after(head, row < 1 ? 1 : row + 1));
}

char *slotTableText(MixerSlot *head, int row, int column) {
  static const char *titles[] = {"morph name", "%", "E", "M"};
  if (column < 0 || column >= columnCount)
    return setCell("");
  if (row == -1)
    return setCell(titles[column]);
  MixerSlot *slot = slotAtRow(head, row);
  if (!slot)
    return setCell("");
  switch (column) {
  case 0:
    return setCell(slot->morphName());
  case 1:
    return setCell(percentOf(slot->value()));
  case 2:
    return setCell(envelopeMark(slot));
  default:
    return setCell(slot->maskTexture() ? "M" : "");
  }
}

int slotListCount(void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  return instance ? membersAfter(instance->slots) : 0;
}

char *slotListText(void *userData, int row, int column) {
  MixerInstance *instance = instanceFromUserData(userData);
  return instance ? slotTableText(instance->slots, row, column) : setCell("no data");
}

int slotListColumnWidth(void *, int column) {
  static const int widths[] = {160, 30, 10, 10};
  return column >= 0 && column < columnCount ? widths[column] : 0;
}

int groupListCount(void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !instance->groupPanelGroup)
    return 0;
  return membersAfter(instance->groupPanelGroup->slots());
}

// Every title and cell reads "error" while the panel has no group.
char *groupListText(void *userData, int row, int column) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return setCell("no data");
  if (!instance->groupPanelGroup)
    return setCell("error");
  return slotTableText(instance->groupPanelGroup->slots(), row, column);
}
