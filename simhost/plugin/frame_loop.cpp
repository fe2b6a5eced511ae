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
  // Precedes the calls into the plug-in made for this frame.
  host.makeCurrent();
  sceneInfoService(); // the scene record follows the scene's settings
  const Mesh *mesh = applied.object->mesh.get();
  if (!mesh) {
    points.clear();
    return nullptr;
  }
  // Time is in seconds: frame 15 at 30 frames per second is 0.5.
  double time = frame / host.scene().framesPerSecond;
  const DisplacementServer &server = *applied.server;
  // newTime is optional; the constructor of DisplacementServer does not insist on it, as it does
  // on evaluate.
  if (server.renderFuncs().newTime)
    server.renderFuncs().newTime(applied.instance, frame, time);
  return mesh;
}

// Points [begin, end) of the mesh into out[0 .. end - begin).
void evaluateRange(const AppliedDisplacement &applied, MeshInfo &info, std::size_t begin,
                   std::size_t end, Point *out) {
  const Mesh *mesh = info.mesh;
  LWDisplacementAccess access{};
  access.info = &info;
  auto evaluate = applied.server->handler().evaluate;
  LWInstance instance = applied.instance;
  for (std::size_t i = begin; i < end; ++i) {
    const Point &p = mesh->points[i];
    double position[3] = {p[0], p[1], p[2]};
    // One access record serves the whole range, so both positions are set afresh for each point.
    // The callback's result is read back from `source`, while `oPos` carries the undeformed
    // position.
    std::memcpy(access.oPos, position, sizeof position);
    std::memcpy(access.source, position, sizeof position);
    access.point = toPointId(i);
    evaluate(instance, &access);
    std::memcpy(position, access.source, sizeof position);
    // Output is counted from `begin`: the range 100 to 150 fills out[0] to out[49]. The doubles
    // are narrowed to the mesh's floats.
    out[i - begin] = {float(position[0]), float(position[1]), float(position[2])};
  }
}

void evaluatePoints(const AppliedDisplacement &applied, MeshInfo &info,
                    std::vector<Point> &points) {
  // Sized before the loop, which writes through a raw pointer.
  points.resize(info.mesh->points.size());
  evaluateRange(applied, info, 0, points.size(), points.data());
}

} // namespace

std::vector<Point> deformFrame(Host &host, const AppliedDisplacement &applied, int frame) {
  std::vector<Point> points;
  deformFrameInto(host, applied, frame, points);
  return points;
}

// Builds a MeshInfo for this one call; FrameLoop keeps its own between frames. Without a mesh,
// `points` comes back empty.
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
  // Rebuilt only when the object points to a different mesh; otherwise the frames share one
  // MeshInfo.
  if (!info_ || info_->mesh != mesh)
    info_ = std::make_unique<MeshInfo>(mesh);
  evaluatePoints(applied_, *info_, points);
}

std::size_t FrameLoop::pointCount() const {
  const Mesh *mesh = applied_.object->mesh.get();
  return mesh ? mesh->points.size() : 0;
}

// Needs an earlier deform() on the same mesh, as it never creates `info_` itself. `out` must have
// room for end - begin points; an empty range succeeds and writes nothing.
bool FrameLoop::deformRange(int frame, std::size_t begin, std::size_t end, Point *out) {
  std::vector<Point> none;
  const Mesh *mesh = startFrame(host_, applied_, frame, none);
  // newTime has already run for the frame when this returns false, but no point has been
  // evaluated.
  if (!mesh || !info_ || info_->mesh != mesh || end > mesh->points.size() || begin > end)
    return false;
  evaluateRange(applied_, *info_, begin, end, out);
  return true;
}

} // namespace simhost
