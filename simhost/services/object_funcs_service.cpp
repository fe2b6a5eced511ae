#include <string>
#include <vector>

#include "host.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

// Maps of the whole scene are listed by name, once each, in the order the
// objects and their maps come.
std::vector<const VertexMap *> sceneMaps(LWID type) {
  std::vector<const VertexMap *> maps;
  Host *host = Host::current();
  if (!host)
    return maps;
  for (const auto &object : host->scene().items(ItemKind::Object)) {
    if (!object->mesh)
      continue;
    for (const VertexMap &map : object->mesh->vmaps) {
      if (map.type() != type)
        continue;
      bool seen = false;
      for (const VertexMap *known : maps)
        seen = seen || known->name() == map.name();
      if (!seen)
        maps.push_back(&map);
    }
  }
  return maps;
}

int numVMaps(LWID type) {
  return int(sceneMaps(type).size());
}

const char *vmapName(LWID type, int index) {
  auto maps = sceneMaps(type);
  return index >= 0 && std::size_t(index) < maps.size() ? maps[std::size_t(index)]->name().c_str()
                                                        : nullptr;
}

int vmapDim(LWID type, int index) {
  auto maps = sceneMaps(type);
  return index >= 0 && std::size_t(index) < maps.size() ? maps[std::size_t(index)]->dim() : 0;
}

LWObjectFuncs table = {numVMaps, vmapName, vmapDim};

} // namespace

LWObjectFuncs *objectFuncsService() {
  return &table;
}

} // namespace simhost
