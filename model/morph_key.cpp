// One morph with an amount: a key of the sequence and the base of a mixer slot.
#include "model/morph_key.h"

#include "model/clamp_unit.h"

MorphKey::MorphKey() : value_(1.0), frame_(kHeadFrame), interpolation_(Interpolation::CatmullRom) {}

MorphKey::~MorphKey() = default;

double MorphKey::value() const {
  return value_;
}

void MorphKey::setValue(double amount) {
  value_ = amount;
}

const Vec3 &MorphKey::tcb() const {
  return tcb_;
}

void MorphKey::setTcb(double tension, double continuity, double bias) {
  tcb_ = Vec3(clampUnit(tension), clampUnit(continuity), clampUnit(bias));
}

const char *MorphKey::morphName() const {
  return morphName_.c_str();
}

void MorphKey::setMorphName(const char *text) {
  morphName_ = text;
}

double MorphKey::frame() const {
  return frame_;
}

void MorphKey::setFrame(double keyFrame) {
  frame_ = keyFrame;
}

Interpolation MorphKey::interpolation() const {
  return interpolation_;
}

void MorphKey::setInterpolation(Interpolation code) {
  interpolation_ = code;
}

bool MorphKey::isGroupRef() const {
  const char *name = morphName_.c_str();
  // The tests run left to right, so an empty name stops at its terminator and name[1] is not read.
  return name && name[0] == 'G' && name[1] == ':';
}

MorphKey *MorphKey::nextKey() const {
  return static_cast<MorphKey *>(nextNode());
}

MorphKey *MorphKey::append() {
  MorphKey *key = new MorphKey;
  appendNode(key);
  return key;
}

MorphKey *MorphKey::cloneKey(const MorphKey *source) {
  if (!source)
    return nullptr;
  // The new key keeps its own offset array; the source's offsets are not copied.
  MorphKey *key = append();
  key->frame_ = source->frame_;
  key->interpolation_ = source->interpolation_;
  key->morphName_ = source->morphName_;
  key->value_ = source->value_;
  key->setTcb(source->tcb_.x, source->tcb_.y, source->tcb_.z);
  return key;
}

int MorphKey::count() const {
  return countInList();
}

// Selection sort by swapping nodes, as the list offers no random access. The
// head itself is left out, so even a key below the head's frame cannot move
// the head away from the front (its owner keeps pointing at it).
void MorphKey::sortByFrame() {
  MorphKey *current = static_cast<MorphKey *>(firstNode()->nextNode());
  while (current) {
    MorphKey *following = current->nextKey();
    MorphKey *lowest = current;
    for (MorphKey *key = following; key; key = key->nextKey())
      if (key->frame_ < lowest->frame_)
        lowest = key;
    if (lowest != current)
      current->swapWith(lowest);
    // If following itself was the lowest, it now stands in current's old place and is looked at
    // once more, without a swap. Frames 30, 10, 20 become 10, 30, 20; the next pass finds 10 in
    // place, and the one after gives 10, 20, 30.
    current = following;
  }
}

void MorphKey::shiftFrames(double delta) {
  for (MorphKey *key = static_cast<MorphKey *>(firstNode()); key; key = key->nextKey())
    key->frame_ += delta;
}
