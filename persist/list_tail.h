// Appends default elements to a list in constant time by remembering its last
// node, so that reading or copying a long list stays linear.
#pragma once

template <class Node> class ListTail {
public:
  explicit ListTail(Node *head) : last_(static_cast<Node *>(head->lastNode())) {}
  virtual ~ListTail() {}

  Node *append() {
    Node *node = new Node();
    last_->insertAfter(node);
    last_ = node;
    return node;
  }

private:
  Node *last_;
};
