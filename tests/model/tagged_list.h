// Mixer slots used as plain tagged list nodes. Test code cannot derive from the
// plug-in's classes (those are built without run-time type information), so a
// slot stands in: its value is its tag and its key envelope handle equals the
// tag, so that under HostReleaseTest its destruction is recorded as "E<tag>".
#pragma once

#include <vector>

#include "model/mixer_slot.h"

// A head followed by slots tagged with the given positive numbers.
MixerSlot *makeTaggedList(const std::vector<int> &tags);

// Element i of the list (1 is the first after the head).
MixerSlot *taggedAt(ListNode *head, int position);

// Tags after the head, following next links.
std::vector<int> readForwards(ListNode *head);

// Tags after the head, found by following prev links from the last node back to
// the head, then put in list order. Equal to readForwards when the links agree.
std::vector<int> readBackwards(ListNode *head);
