// A selection: a list of references to elements of another list.
#include "model/selection_node.h"

namespace {

// The walk starts at from itself, so a node reaches itself, which lets selectRange accept a range
// of one element.
bool reachesForward(const ListNode *from, const ListNode *to) {
  for (const ListNode *node = from; node; node = node->nextNode())
    if (node == to)
      return true;
  return false;
}

} // namespace

SelectionNode::SelectionNode(ListNode *selected) : target_(selected) {}

// The targets are borrowed: destroying a selection deletes the reference nodes after it, not the
// elements they refer to.
SelectionNode::~SelectionNode() = default;

ListNode *SelectionNode::target() const {
  return target_;
}

SelectionNode *SelectionNode::nextSelection() const {
  return static_cast<SelectionNode *>(nextNode());
}

SelectionNode *SelectionNode::add(ListNode *element) {
  if (!element)
    return nullptr;
  // Duplicates are not looked for here; toggle calls find first for that reason.
  SelectionNode *node = new SelectionNode(element);
  appendNode(node);
  return node;
}

SelectionNode *SelectionNode::find(const ListNode *element) {
  if (!element)
    return nullptr;
  // Starting at the first node makes the search work from any node of the selection. A head with a
  // null target can't match, as a null element was turned away above.
  SelectionNode *first = static_cast<SelectionNode *>(firstNode());
  for (SelectionNode *node = first; node; node = node->nextSelection())
    if (node->target_ == element)
      return node;
  return nullptr;
}

void SelectionNode::remove(SelectionNode *node) {
  // Only a list's first node has no previous one, so this keeps the head from being deleted.
  if (node && node->prevNode())
    node->unlinkAndDelete();
}

void SelectionNode::toggle(ListNode *element) {
  if (!element)
    return;
  SelectionNode *existing = find(element);
  if (existing)
    remove(existing);
  else
    add(element);
}

SelectionNode *SelectionNode::clear() {
  ListNode *head = firstNode();
  ListNode *chain = head->nextNode();
  // The cut comes before the delete because a node's destructor doesn't update the node before it;
  // the head would keep pointing at freed memory.
  head->setNext(nullptr);
  delete chain;
  return static_cast<SelectionNode *>(head);
}

void SelectionNode::selectRange(ListNode *a, ListNode *b) {
  if (!a || !b)
    return;
  // The ends may come in either order. In a list A, B, C, D, the call (D, B) finds no way forward
  // from D, swaps the two and selects B, C, D. If neither reaches the other, the old selection
  // stays as it was.
  if (!reachesForward(a, b)) {
    ListNode *swapped = a;
    a = b;
    b = swapped;
    if (!reachesForward(a, b))
      return;
  }
  SelectionNode *head = clear();
  for (ListNode *node = a; node != b; node = node->nextNode())
    head->add(node);
  // The loop stops short of b, so b is added here; when a and b are the same element, this is the
  // only one added.
  head->add(b);
}

int SelectionNode::count() const {
  return countInList();
}

int SelectionNode::count(const SelectionNode *selection) {
  return selection ? selection->count() : 0;
}
