// Rows of the "Morph List" and the keys they show.
#include "model/mixer_instance.h"
#include "model/row_cursor.h"
#include "panel/sequence_tab.h"

int rowOfKey(const MixerInstance *instance, const MorphKey *key) {
  if (!instance || !instance->keys || !key)
    return -1;
  int row = 0;
  for (MorphKey *k = instance->keys->nextKey(); k; k = k->nextKey(), ++row)
    if (k == key)
      return row;
  return -1;
}

// A row below 0 is the value of a list that marks no row: it names no key,
// as it names no effector in the "Effectors List", so that no key is edited
// that the list does not show marked.
MorphKey *keyAtRow(const MixerInstance *instance, int row) {
  if (!instance || !instance->keys || row < 0)
    return nullptr;
  static RowCursor rows;
  return static_cast<MorphKey *>(rows.after(instance->keys, row + 1));
}
