// Appends default elements to a list in constant time by remembering its last
// node, so that reading or copying a long list stays linear.
#pragma once

#include <cassert>

template <class Node> class ListTail {
public:
  explicit ListTail(Node *head) : last_(lastOf(head)) {}
  virtual ~ListTail() {}

  Node *append() {
    Node *node = new Node();
    last_->insertAfter(node);
    last_ = node;
    return node;
  }

private:
  static Node *lastOf(Node *head) {
    assert(head && "a list is appended to through its head, which the instance always has");
    return static_cast<Node *>(head->lastNode());
  }

  Node *last_;
};
