#include "plugin/frame_loop.h"

#include "plugin/displacement_server.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "services/service_tables.h"

namespace simhost {

std::vector<Point> deformFrame(Host &host, const AppliedDisplacement &applied, int frame) {
  host.makeCurrent();
  sceneInfoService(); // the scene record follows the scene's settings
  const Mesh *mesh = applied.object->mesh.get();
  if (!mesh)
    return {};
  double time = frame / host.scene().framesPerSecond;
  const DisplacementServer &server = *applied.server;
  if (server.renderFuncs().newTime)
    server.renderFuncs().newTime(applied.instance, frame, time);

  MeshInfo info(mesh);
  LWDisplacementAccess access{};
  access.info = &info;
  std::vector<Point> result(mesh->points.size());
  for (std::size_t i = 0; i < mesh->points.size(); ++i) {
    const Point &p = mesh->points[i];
    for (std::size_t axis = 0; axis < 3; ++axis)
      access.oPos[axis] = access.source[axis] = p[axis];
    access.point = toPointId(i);
    server.handler().evaluate(applied.instance, &access);
    result[i] = {float(access.source[0]), float(access.source[1]), float(access.source[2])};
  }
  return result;
}

} // namespace simhost
