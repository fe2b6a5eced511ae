// The object functions service: the scene's vertex maps listed by type and name.
#include <string>
#include <vector>

#include "host.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

// Maps of the whole scene are listed by name, once each, in the order the
// objects and their maps come. The host keeps the lists between calls.
const std::vector<const VertexMap *> &sceneMaps(LWID type) {
  static const std::vector<const VertexMap *> none;
  Host *host = Host::current();
  return host ? host->sceneMapLists().of(host->scene(), type) : none;
}

int numVMaps(LWID type) {
  return int(sceneMaps(type).size());
}

const char *vmapName(LWID type, int index) {
  const auto &maps = sceneMaps(type);
  return index >= 0 && std::size_t(index) < maps.size() ? maps[std::size_t(index)]->name().c_str()
                                                        : nullptr;
}

int vmapDim(LWID type, int index) {
  const auto &maps = sceneMaps(type);
  return index >= 0 && std::size_t(index) < maps.size() ? maps[std::size_t(index)]->dim() : 0;
}

LWObjectFuncs table = {.numVMaps = numVMaps, .vmapName = vmapName, .vmapDim = vmapDim};

} // namespace

LWObjectFuncs *objectFuncsService() {
  return &table;
}

} // namespace simhost
