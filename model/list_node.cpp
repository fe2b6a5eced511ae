#include "model/list_node.h"

#include <utility>

unsigned long ListNode::changes_ = 0;

void ListNode::insertAfter(ListNode *node) {
  if (!node || node == this)
    return;
  ++changes_;
  node->next_ = next_;
  next_ = node;
  node->prev_ = this;
  if (node->next_)
    node->next_->prev_ = node;
}

// The chain is deleted front to back in a loop rather than by recursion, so a
// long list (one read from a hostile file, say) cannot exhaust the stack.
ListNode::~ListNode() {
  ++changes_;
  ListNode *node = next_;
  next_ = nullptr;
  while (node) {
    ListNode *after = node->next_;
    node->next_ = nullptr;
    node->prev_ = nullptr;
    delete node;
    node = after;
  }
}

ListNode *ListNode::nextNode(int n) const {
  ListNode *node = next_;
  for (int step = 1; step < n && node; ++step)
    node = node->next_;
  return node;
}

ListNode *ListNode::prevNode(int n) const {
  ListNode *node = prev_;
  for (int step = 1; step < n && node; ++step)
    node = node->prev_;
  return node;
}

ListNode *ListNode::lastNode() {
  ListNode *node = this;
  while (node->next_)
    node = node->next_;
  return node;
}

ListNode *ListNode::firstNode() {
  ListNode *node = this;
  while (node->prev_)
    node = node->prev_;
  return node;
}

// The order of the steps keeps the links right when B directly follows A and
// when A directly follows B.
void ListNode::swapWith(ListNode *other) {
  if (!other || other == this || !prev_ || !other->prev_)
    return;
  ++changes_;
  ListNode *a = this;
  ListNode *b = other;
  a->prev_->next_ = b;
  b->prev_->next_ = a;
  std::swap(a->prev_, b->prev_);
  if (a->next_)
    a->next_->prev_ = b;
  if (b->next_)
    b->next_->prev_ = a;
  std::swap(a->next_, b->next_);
}

ListNode *ListNode::unlink() {
  ++changes_;
  if (prev_)
    prev_->next_ = next_;
  if (next_)
    next_->prev_ = prev_;
  prev_ = nullptr;
  next_ = nullptr;
  return this;
}

void ListNode::unlinkAndDelete() {
  delete unlink();
}

ListNode *ListNode::unlink(ListNode *node) {
  return node ? node->unlink() : nullptr;
}

void ListNode::unlinkAndDelete(ListNode *node) {
  if (node)
    node->unlinkAndDelete();
}

void ListNode::setNext(ListNode *node) {
  ++changes_;
  next_ = node;
}

void ListNode::appendNode(ListNode *node) {
  lastNode()->insertAfter(node);
}

int ListNode::countAfter() const {
  int count = 0;
  for (const ListNode *node = next_; node; node = node->next_)
    ++count;
  return count;
}

int ListNode::countInList() const {
  const ListNode *first = this;
  while (first->prev_)
    first = first->prev_;
  return first->countAfter();
}
