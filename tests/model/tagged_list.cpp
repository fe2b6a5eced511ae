#include "tagged_list.h"

#include <algorithm>
#include <cstdint>

namespace {

int tagOf(ListNode *node) {
  return static_cast<int>(static_cast<MixerSlot *>(node)->value());
}

} // namespace

MixerSlot *makeTaggedList(const std::vector<int> &tags) {
  MixerSlot *head = new MixerSlot;
  for (int tag : tags) {
    MixerSlot *slot = head->append();
    slot->setValue(tag);
    slot->setEnvelope(reinterpret_cast<LWEnvelopeID>(static_cast<std::uintptr_t>(tag)), 0);
  }
  return head;
}

MixerSlot *taggedAt(ListNode *head, int position) {
  return static_cast<MixerSlot *>(head->nextNode(position));
}

std::vector<int> readForwards(ListNode *head) {
  std::vector<int> tags;
  for (ListNode *node = head->nextNode(); node; node = node->nextNode())
    tags.push_back(tagOf(node));
  return tags;
}

std::vector<int> readBackwards(ListNode *head) {
  std::vector<int> tags;
  for (ListNode *node = head->lastNode(); node && node != head; node = node->prevNode())
    tags.push_back(tagOf(node));
  std::reverse(tags.begin(), tags.end());
  return tags;
}
