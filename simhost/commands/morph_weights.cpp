// Morph weights per frame, measured through the plug-in on a probe mesh.
#include "commands/morph_weights.h"

#include <cstring>
#include <stdexcept>

#include "plugin/displacement_server.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "services/service_tables.h"

namespace simhost {

std::vector<MorphTarget> morphTargetsOf(const Mesh &mesh, const std::vector<std::string> &names) {
  std::vector<MorphTarget> targets;
  for (const std::string &name : names)
    if (mesh.findMap(mapType("MORF"), name))
      targets.push_back({name, mapType("MORF")});
    else if (mesh.findMap(mapType("SPOT"), name))
      targets.push_back({name, mapType("SPOT")});
  return targets;
}

// Point i of the probe stands for target i; a last point is in no map and
// must stay where it is. Every point sits at the origin, so that a "SPOT"
// position of (1, 0, 0) is an offset of one unit too.
MorphWeightProbe::MorphWeightProbe(Host &host, const AppliedDisplacement &applied,
                                   std::vector<MorphTarget> targets)
    : host_(host), applied_(applied), targets_(std::move(targets)) {
  mesh_.points.assign(targets_.size() + 1, Point{0.0f, 0.0f, 0.0f});
  const float unit[3] = {1.0f, 0.0f, 0.0f};
  for (std::size_t i = 0; i < targets_.size(); ++i)
    mesh_.addMap(targets_[i].type, targets_[i].name, 3).set(i, unit);
  info_ = std::make_unique<MeshInfo>(&mesh_);
}

MorphWeightProbe::~MorphWeightProbe() = default;

std::vector<float> MorphWeightProbe::weightsAt(int frame) {
  host_.makeCurrent();
  sceneInfoService(); // the scene record follows the scene's settings
  const DisplacementServer &server = *applied_.server;
  if (server.renderFuncs().newTime)
    server.renderFuncs().newTime(applied_.instance, frame, frame / host_.scene().framesPerSecond);
  LWDisplacementAccess access{};
  access.info = info_.get();
  auto evaluate = server.handler().evaluate;
  std::vector<float> weights(targets_.size());
  for (std::size_t i = 0; i < mesh_.points.size(); ++i) {
    const double origin[3] = {0.0, 0.0, 0.0};
    std::memcpy(access.oPos, origin, sizeof origin);
    std::memcpy(access.source, origin, sizeof origin);
    access.point = toPointId(i);
    evaluate(applied_.instance, &access);
    bool alongTarget = access.source[1] == 0.0 && access.source[2] == 0.0 &&
                       (i < targets_.size() || access.source[0] == 0.0);
    if (!alongTarget)
      throw std::runtime_error("at frame " + std::to_string(frame) +
                               " the mix moves points by more than a weighted sum of its morphs");
    if (i < targets_.size())
      weights[i] = float(access.source[0]);
  }
  return weights;
}

} // namespace simhost
