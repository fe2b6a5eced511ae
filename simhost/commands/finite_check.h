// Deformed positions that are NaN or infinite stop the run: written out they
// would corrupt every output, and as displacements they would read as
// "unmoved". The message says which frame, how many points and what in the
// input holds non-finite values: saved-state items, vertex maps or the
// object's own points.
#pragma once

#include <string>
#include <vector>

#include "io/scene_file.h"
#include "scene/mesh.h"

namespace simhost {

class FiniteCheck {
public:
  FiniteCheck(const SceneFile &scene, const Item &object) : scene_(scene), object_(object) {}

  // Throws std::runtime_error naming the input file when a point is not finite.
  void check(int frame, const std::vector<Point> &points) const;

private:
  std::string sources() const;

  const SceneFile &scene_;
  const Item &object_;
};

} // namespace simhost
