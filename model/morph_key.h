// One morph with an amount: a key of the sequence (at a frame, with an
// interpolation code and tension/continuity/bias) and the base of a mixer slot.
//
// Fields are private; each has a reader named like the field and a writer
// set<Field>. List operations (append, cloneKey, count, sortByFrame,
// shiftFrames) are called on the list's head unless noted.
#pragma once

#include "model/list_node.h"
#include "model/mixer_codes.h"
#include "model/text_string.h"
#include "model/vec3.h"

class MorphKey : public ListNode {
public:
  // A head's frame: below every real key's, so sorting by frame keeps it first.
  static constexpr double kHeadFrame = -100000.0;

  MorphKey();
  ~MorphKey() override;

  double value() const;
  void setValue(double amount);
  // Tension, continuity, bias; each is kept within [-1, 1].
  const Vec3 &tcb() const;
  void setTcb(double tension, double continuity, double bias);
  const char *morphName() const;
  void setMorphName(const char *text);
  double frame() const;
  void setFrame(double keyFrame);
  Interpolation interpolation() const;
  void setInterpolation(Interpolation code);

  // The name starts with "G:": the key or slot stands for a group.
  bool isGroupRef() const;

  MorphKey *nextKey() const;

  // Appends a default key after the last node.
  MorphKey *append();
  // Appends a key with the source's frame, interpolation, name, value and
  // TCB; null and nothing appended for a null source. For key lists only: on a
  // slot list use MixerSlot::cloneSlot.
  MorphKey *cloneKey(const MorphKey *source);
  // Keys of the list, head excluded; callable on any node.
  int count() const;
  // Ascending frame; the head stays first. Callable on any node.
  void sortByFrame();
  // Adds delta to every node's frame, the head's included. Callable on any node.
  void shiftFrames(double delta);

private:
  double value_;
  Vec3 tcb_;
  TextString morphName_;
  double frame_;
  Interpolation interpolation_;
};
