// What the deformation keeps of an instance from one point and one frame to
// the next: the object's map values as read and the frame's plan. The
// instance owns it and deletes it with itself; only deform/ makes one and
// knows what it holds.
#pragma once

class DeformationState {
public:
  DeformationState() = default;
  virtual ~DeformationState() = default;
  DeformationState(const DeformationState &) = delete;
  DeformationState &operator=(const DeformationState &) = delete;
};
