// Three doubles: a point or offset, a key's tension/continuity/bias, or an
// item's heading/pitch/bank.
#pragma once

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Vec3() = default;
  Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};
