// The element at a row of a list, for a host that reads a table row after
// row: each look walks on from the row found last, when that was in the
// same list and no list has changed since, so reading a whole table walks
// its list once rather than once per row.
#pragma once

#include "model/list_node.h"

class RowCursor {
public:
  RowCursor() = default;
  virtual ~RowCursor() = default;
  RowCursor(const RowCursor &) = delete;
  RowCursor &operator=(const RowCursor &) = delete;

  // The node `steps` nodes after head (0 is head itself); null past the
  // list's end or for a null head.
  ListNode *after(const ListNode *head, int steps);

private:
  const ListNode *head_ = nullptr;
  int steps_ = 0;
  ListNode *node_ = nullptr;
  unsigned long changes_ = 0;
};
