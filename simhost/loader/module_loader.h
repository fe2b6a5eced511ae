// Opens a plug-in module file the way a host does: through its descriptor.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "host/host_services.h"

namespace simhost {

// Every loader failure carries a message that names the file and the cause.
class LoadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class LoadedModule {
public:
  // Opens the file, finds _mod_descrip, checks its synchronisation word and
  // calls Startup. Throws LoadError.
  static std::unique_ptr<LoadedModule> open(const std::string &path);
  ~LoadedModule();
  LoadedModule(const LoadedModule &) = delete;
  LoadedModule &operator=(const LoadedModule &) = delete;

  const ModuleDescriptor &descriptor() const { return *descriptor_; }
  const std::string &path() const { return path_; }
  void *serverData() const { return serverData_; }

  // The server of that class and name, or null.
  const ServerRecord *findServer(const std::string &className, const std::string &name) const;

  // Activates the server; throws LoadError when there is no such server or
  // when activation answers a bad version or a missing service.
  void activate(const std::string &className, const std::string &name, int version,
                GlobalFunc *global, void *local) const;

private:
  LoadedModule(std::string path, ModuleDescriptor *descriptor);

  std::string path_;
  ModuleDescriptor *descriptor_;
  void *serverData_ = nullptr;
};

} // namespace simhost
