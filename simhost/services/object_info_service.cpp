// The object info service: an object's file name and its mesh info.
#include "host.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

// Null when there is no current host, when the id finds no item, when the item is not an object or
// when the object has no mesh. The counts below turn that into 0, and meshInfo into a null info.
const Mesh *meshOf(LWItemID id) {
  Host *host = Host::current();
  Item *item = host ? host->scene().find(fromItemId(id)) : nullptr;
  return item && item->kind == ItemKind::Object ? item->mesh.get() : nullptr;
}

const char *filename(LWItemID) {
  return "";
}
int numPoints(LWItemID id) {
  const Mesh *mesh = meshOf(id);
  return mesh ? int(mesh->points.size()) : 0;
}
int numPolygons(LWItemID id) {
  const Mesh *mesh = meshOf(id);
  return mesh ? int(mesh->polygons.size()) : 0;
}
// The int argument is ignored. Each successful call makes a new info, which the caller has to
// release.
LWMeshInfoID meshInfo(LWItemID id, int) {
  const Mesh *mesh = meshOf(id);
  return mesh ? newMeshInfo(mesh) : nullptr;
}

LWObjectInfo table = {
    .filename = filename, .numPoints = numPoints, .numPolygons = numPolygons, .meshInfo = meshInfo};

} // namespace

LWObjectInfo *objectInfoService() {
  return &table;
}

} // namespace simhost
