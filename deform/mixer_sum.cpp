// The mixer's weighted and masked sum over a run of slots, a group's sum of
// its members, and a mask texture's value at a point.
#include "deform/point_displacement.h"

#include "deform/vec3_math.h"
#include "host/services.h"

// slotOffsets must hold an offset for each slot from first on, as s advances with the list. A
// value of 0.5, an offset of 2 and a mask of 0.4 add 0.4.
Vec3 mixerDisplacement(const MixerSlot *first, const Vec3 *slotOffsets, const Vec3 &p) {
  Vec3 sum;
  int s = 0;
  for (const MixerSlot *slot = first; slot; slot = slot->nextSlot(), ++s) {
    Vec3 share = vec3::scale(slotOffsets[s], slot->value());
    // A zero share stays zero under a mask, so the costly texture evaluation is skipped.
    if (!vec3::isZero(share) && slot->maskTexture())
      share = vec3::scale(share, textureMask(slot->maskTexture(), p));
    sum = vec3::add(sum, share);
  }
  return sum;
}

Vec3 groupDisplacement(const MorphGroup *group, const Vec3 *memberOffsets, const Vec3 &p) {
  // slots() is the list's head, not a member, so the sum starts at the node after it.
  MixerSlot *first = group && group->slots() ? group->slots()->nextSlot() : nullptr;
  return first ? mixerDisplacement(first, memberOffsets, p) : Vec3();
}

double textureMask(LWTextureID texture, const Vec3 &p) {
  if (!texture || !g_host.textureFuncs)
    return 1.0;
  LWMicropol spot = {};
  double position[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    // Object and world position are both set to p, so the texture sees the same point in either
    // space.
    spot.oPos[i] = spot.wPos[i] = position[i];
    spot.oScl[i] = 1.0;
  }
  spot.gNorm[1] = spot.wNorm[1] = 1.0;
  spot.spotSize = 0.01;
  spot.oAxis = spot.wAxis = 1;
  double colour[4] = {0.0, 0.0, 0.0, 0.0};
  g_host.textureFuncs->evaluate(texture, &spot, colour);
  return (colour[0] + colour[1] + colour[2]) / 3.0;
}
