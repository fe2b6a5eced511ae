// A selection: a list of references to elements of another list.
//
// The selection's head refers to nothing. Deleting a selection never deletes
// the elements it refers to. List operations are called on the head.
#pragma once

#include "model/list_node.h"

class SelectionNode : public ListNode {
public:
  explicit SelectionNode(ListNode *selected = nullptr);
  ~SelectionNode() override;

  // The referenced element; null for the selection's head.
  ListNode *target() const;
  SelectionNode *nextSelection() const;

  // Appends a reference to element (ignored when null); an element may be added twice.
  SelectionNode *add(ListNode *element);
  // The first reference to element, or null.
  SelectionNode *find(const ListNode *element);
  // Deletes one reference; the selection's head is never removed.
  void remove(SelectionNode *node);
  // Removes the reference to element when there is one, else adds it.
  void toggle(ListNode *element);
  // Deletes every reference; answers the head.
  SelectionNode *clear();
  // Selects a, b and every element between them in their list, whichever comes
  // first; nothing happens when either is null or they are in different lists.
  void selectRange(ListNode *a, ListNode *b);

  int count() const;
  // 0 for a null selection.
  static int count(const SelectionNode *selection);

private:
  ListNode *target_;
};
