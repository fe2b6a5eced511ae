// One frame of the host's deformation: newTime for the instance, then evaluate for every point of
// its object.
#include "plugin/frame_loop.h"

#include <cstring>

#include "plugin/displacement_server.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "services/service_tables.h"

namespace simhost {
namespace {

// newTime for the frame; the object's mesh, or null (and no points) when it
// has none.
const Mesh *startFrame(Host &host, const AppliedDisplacement &applied, int frame,
                       std::vector<Point> &points) {
  host.makeCurrent();
  sceneInfoService(); // the scene record follows the scene's settings
  const Mesh *mesh = applied.object->mesh.get();
  if (!mesh) {
    points.clear();
    return nullptr;
  }
  double time = frame / host.scene().framesPerSecond;
  const DisplacementServer &server = *applied.server;
  if (server.renderFuncs().newTime)
    server.renderFuncs().newTime(applied.instance, frame, time);
  return mesh;
}

void evaluatePoints(const AppliedDisplacement &applied, MeshInfo &info,
                    std::vector<Point> &points) {
  const Mesh *mesh = info.mesh;
  LWDisplacementAccess access{};
  access.info = &info;
  auto evaluate = applied.server->handler().evaluate;
  LWInstance instance = applied.instance;
  std::size_t count = mesh->points.size();
  points.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Point &p = mesh->points[i];
    double position[3] = {p[0], p[1], p[2]};
    std::memcpy(access.oPos, position, sizeof position);
    std::memcpy(access.source, position, sizeof position);
    access.point = toPointId(i);
    evaluate(instance, &access);
    std::memcpy(position, access.source, sizeof position);
    points[i] = {float(position[0]), float(position[1]), float(position[2])};
  }
}

} // namespace

std::vector<Point> deformFrame(Host &host, const AppliedDisplacement &applied, int frame) {
  std::vector<Point> points;
  deformFrameInto(host, applied, frame, points);
  return points;
}

void deformFrameInto(Host &host, const AppliedDisplacement &applied, int frame,
                     std::vector<Point> &points) {
  if (const Mesh *mesh = startFrame(host, applied, frame, points)) {
    MeshInfo info(mesh);
    evaluatePoints(applied, info, points);
  }
}

FrameLoop::FrameLoop(Host &host, const AppliedDisplacement &applied)
    : host_(host), applied_(applied) {}

FrameLoop::~FrameLoop() = default;

void FrameLoop::deform(int frame, std::vector<Point> &points) {
  const Mesh *mesh = startFrame(host_, applied_, frame, points);
  if (!mesh)
    return;
  if (!info_ || info_->mesh != mesh)
    info_ = std::make_unique<MeshInfo>(mesh);
  evaluatePoints(applied_, *info_, points);
}

} // namespace simhost
