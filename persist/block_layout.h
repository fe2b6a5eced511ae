// The shape of an instance's block in the scene file: its version and the
// number of items each record announces.
#pragma once

#include "model/mixer_codes.h" // kBlockVersion

const char *const kReleaseTag = "1.1";
// A release tag that warns the artist that the block may not load cleanly.
const char *const kBetaTag = "beta";
// Two header texts that only a person reading the scene file sees.
const char *const kBlockTitle = "kova morph mixer";
const char *const kBlockNote = "sequence, effectors, mixer, groups";

const int kHeaderItems = 9;
const int kSectionCount = 4;
const int kSequenceItems = 5;
const int kKeyItems = 5;
const int kEffectorSectionItems = 3;
const int kEffectorItems = 5;
// Lists carry no items of their own yet, only their element count.
const int kListItems = 0;
const int kSlotItems = 10;
const int kGroupItems = 1;
