// The weight each morph has in an instance's mix at each frame, read
// through the plug-in as the host sees it: a probe mesh, one point per
// morph whose map moves that point alone by one unit, displaced frame after
// frame. Exact for a mix that is a weighted sum of its morphs (no effector,
// mask texture or per-point delay: see mix_outline.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/frame_range.h"
#include "host.h"
#include "scene/mesh.h"

namespace simhost {

struct MeshInfo;

struct MorphTarget {
  std::string name;
  MapType type; // 'MORF' offsets or 'SPOT' positions
};

// The maps the names stand for on the mesh, as the plug-in looks them up:
// a "MORF" map first, else a "SPOT" map; names of neither are left out.
std::vector<MorphTarget> morphTargetsOf(const Mesh &mesh, const std::vector<std::string> &names);

class MorphWeightProbe {
public:
  MorphWeightProbe(Host &host, const AppliedDisplacement &applied,
                   std::vector<MorphTarget> targets);
  virtual ~MorphWeightProbe();
  MorphWeightProbe(const MorphWeightProbe &) = delete;
  MorphWeightProbe &operator=(const MorphWeightProbe &) = delete;

  // The targets' weights at the frame (newTime, then the probe's points).
  // Throws std::runtime_error when the mix moves the probe other than along
  // its targets, which a mix that depends on the point could do.
  std::vector<float> weightsAt(int frame);

private:
  Host &host_;
  const AppliedDisplacement &applied_;
  std::vector<MorphTarget> targets_;
  Mesh mesh_;
  // Kept while the probe lives, so that no later mesh info takes its
  // address while the plug-in still holds it as the one it has read.
  std::unique_ptr<MeshInfo> info_;
};

} // namespace simhost
