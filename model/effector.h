// A scene object used as a soft spherical influence: around it the mixer's and
// the sequence's displacement is weighted by distance, with its own intensity,
// falloff and ease shapes.
//
// Fields are private; each has a reader named like the field and a writer
// set<Field>. List operations are called on the list's head.
#pragma once

#include "host/host_services.h"
#include "model/list_node.h"
#include "model/vec3.h"

class Effector : public ListNode {
public:
  Effector();
  ~Effector() override;

  LWItemID item() const;
  void setItem(LWItemID object);
  double intensity() const;
  void setIntensity(double amount);
  // Ease shapes are kept within [-1, 1].
  double easeOut() const;
  void setEaseOut(double shape);
  double easeIn() const;
  void setEaseIn(double shape);
  // Fraction of the radius inside which the effector acts at full intensity.
  double falloff() const;
  void setFalloff(double fraction);
  // The item's position in the deformed object's coordinates, refreshed per frame.
  const Vec3 &position() const;
  void setPosition(const Vec3 &where);
  // Radius of influence: the item's X scale, refreshed per frame.
  double size() const;
  void setSize(double radius);

  Effector *nextEffector() const;

  // Appends a default effector after the last node.
  Effector *append();
  // Effectors after this node (on the head: all of them).
  int count() const;

private:
  LWItemID item_;
  double intensity_;
  double easeOut_;
  double easeIn_;
  double falloff_;
  Vec3 position_;
  double size_;
};
