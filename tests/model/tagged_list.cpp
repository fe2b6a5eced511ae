/*
 * Builds lists of mixer slots that carry a number each, and reads the numbers back along the next
 * or the prev links so that tests can compare the two.
 */
#include "tagged_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// A walk this long means the links form a loop; stopping shows it as a wrong
// reading instead of a hang.
constexpr std::size_t kMaxWalk = 1000;

int tagOf(ListNode *node) {
  return static_cast<int>(static_cast<MixerSlot *>(node)->value());
}

} // namespace

MixerSlot *makeTaggedList(const std::vector<int> &tags) {
  MixerSlot *head = new MixerSlot;
  for (int tag : tags) {
    MixerSlot *slot = head->append();
    slot->setValue(tag);
    // The tag itself becomes the handle and is not the address of an envelope, so nothing may
    // dereference it.
    slot->setEnvelope(reinterpret_cast<LWEnvelopeID>(static_cast<std::uintptr_t>(tag)),
                      SlotSource::Keyframes);
  }
  return head;
}

MixerSlot *taggedAt(ListNode *head, int position) {
  return static_cast<MixerSlot *>(head->nextNode(position));
}

std::vector<int> readForwards(ListNode *head) {
  std::vector<int> tags;
  for (ListNode *node = head->nextNode(); node && tags.size() < kMaxWalk; node = node->nextNode())
    tags.push_back(tagOf(node));
  return tags;
}

std::vector<int> readBackwards(ListNode *head) {
  std::vector<int> tags;
  ListNode *last = head;
  // Finds the last node by next links; the step limit ends this walk if they loop.
  for (std::size_t steps = 0; last->nextNode() && steps < kMaxWalk; ++steps)
    last = last->nextNode();
  // Stops at the head, or at null if the prev links miss it.
  for (ListNode *node = last; node && node != head && tags.size() < kMaxWalk;
       node = node->prevNode())
    tags.push_back(tagOf(node));
  std::reverse(tags.begin(), tags.end());
  return tags;
}
