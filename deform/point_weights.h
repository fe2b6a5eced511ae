// The effectors' weight of every point, kept from frame to frame: a point
// whose incoming position is the same bits as when its weight was worked out,
// under effectors with the same place, size, falloff, ease and intensity and
// the same clipping, has the same weight, so it is worked out again only
// when one of those changes.
#pragma once

#include "model/vec3.h"

class MixerInstance;

class PointWeights {
public:
  PointWeights() = default;
  virtual ~PointWeights();
  PointWeights(const PointWeights &) = delete;
  PointWeights &operator=(const PointWeights &) = delete;

  // At the first point of a pass: forgets every weight when the effectors
  // or the point count are not those the weights were worked out under.
  void begin(const MixerInstance *instance, int pointCount);
  // The clipped weight of the effectors at p, the point of that index.
  double at(const MixerInstance *instance, int index, const Vec3 &p);
  // Whether a weight is kept for the point, and then for which position.
  bool known(int index) const { return known_[index] != 0; }
  const Vec3 &position(int index) const { return kept_[index].position; }
  double weight(int index) const { return kept_[index].weight; }

private:
  // What one effector's weight depends on.
  struct Setting {
    Vec3 position;
    double size, falloff, easeIn, easeOut, intensity;
  };

  bool settingsChanged(const MixerInstance *instance) const;
  void keepSettings(const MixerInstance *instance);
  void forget(int pointCount);

  Setting *settings_ = nullptr;
  int settingCount_ = 0;
  int settingCapacity_ = 0;
  double clipping_ = 0.0;
  // A point's position and weight side by side: read together per point.
  struct Kept {
    Vec3 position;
    double weight = 0.0;
  };
  int pointCount_ = 0;
  Kept *kept_ = nullptr;
  unsigned char *known_ = nullptr;
};
