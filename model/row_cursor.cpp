// Row lookups that walk on from the previous one while the lists stay as they were.
#include "model/row_cursor.h"

ListNode *RowCursor::after(const ListNode *head, int steps) {
  if (!head || steps < 0)
    return nullptr;
  bool onward = head == head_ && changes_ == ListNode::changes() && node_ && steps >= steps_;
  ListNode *node = onward ? node_ : const_cast<ListNode *>(head);
  int at = onward ? steps_ : 0;
  for (; node && at < steps; ++at)
    node = node->nextNode();
  head_ = head;
  changes_ = ListNode::changes();
  steps_ = at;
  node_ = node;
  return node;
}
