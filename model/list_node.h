// Base of every list element.
//
// A list is intrusive and doubly linked, anchored by a dummy head: a
// default-constructed node of the element's own class that carries no data and
// is never counted, shown, saved or selected. Real elements follow the head.
//
// A node owns the chain after it: deleting a node deletes every node that
// follows it. A node never owns its prev. So a whole list is deleted by deleting
// its head, and a single element is deleted with unlinkAndDelete.
#pragma once

class ListNode {
public:
  ListNode() = default;
  ListNode(const ListNode &) = delete;
  ListNode &operator=(const ListNode &) = delete;

  // Links node in directly after this one; node must not be in a list.
  virtual void insertAfter(ListNode *node);
  virtual ~ListNode();

  // n below 1 and n = 1 both give the adjacent node; null once the list ends.
  ListNode *nextNode(int n = 0) const;
  ListNode *prevNode(int n = 0) const;
  ListNode *lastNode();
  ListNode *firstNode();

  // Exchanges the positions of the two nodes, neighbours or not. Does nothing
  // when either node is a list's first node, so a head always stays first.
  void swapWith(ListNode *other);

  // Takes this node out of its list, joining its neighbours; answers this node.
  ListNode *unlink();
  void unlinkAndDelete();
  // Null-tolerant forms: unlink(null) answers null, unlinkAndDelete(null) does nothing.
  static ListNode *unlink(ListNode *node);
  static void unlinkAndDelete(ListNode *node);

  // Overwrites next only; used with null to cut a chain off before deleting.
  void setNext(ListNode *node);

  // Inserts node after the last node of this node's chain.
  void appendNode(ListNode *node);

  // Nodes after this one (on a head: the list's element count).
  int countAfter() const;
  // Elements of the whole list, head excluded; callable on any node.
  int countInList() const;

  // Grows with every change to any list's links and every node deleted: a
  // node found before is still where it was while this has not changed.
  static unsigned long changes() { return changes_; }

private:
  static unsigned long changes_;
  ListNode *prev_ = nullptr;
  ListNode *next_ = nullptr;
};
