// Opens a plug-in module file the way a host does: through its descriptor.
#include "loader/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>

namespace simhost {

namespace {

// Eight digits with leading zeros, so 255 gives "0x000000FF" and two synchronisation words line up
// in a message.
std::string hex(unsigned int value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

} // namespace

LoadedModule::LoadedModule(std::string path, ModuleDescriptor *descriptor)
    : path_(std::move(path)), descriptor_(descriptor) {}

// The module stays mapped after Shutdown, as a host keeps its plug-ins: what
// the module still holds (its module-wide slots) must stay valid, and the
// same file opened again finds the same module.
LoadedModule::~LoadedModule() {
  if (descriptor_ && descriptor_->shutdown)
    descriptor_->shutdown(serverData_);
}

std::unique_ptr<LoadedModule> LoadedModule::open(const std::string &path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    throw LoadError(path + ": no such file");
  // Follows symbolic links, as stat does; a directory or device is refused here with a clearer
  // message than dlopen would give.
  if (!S_ISREG(info.st_mode))
    throw LoadError(path + ": not a file");

  // A name without a slash would send dlopen searching the library path
  // instead of opening the file that stat found here.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW makes unresolved symbols fail here rather than at a first call; RTLD_LOCAL keeps one
  // module's symbols from satisfying another's.
  void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *why = dlerror();
    throw LoadError(path + ": not a loadable module (" + (why ? why : "unknown reason") + ")");
  }
  auto *descriptor = static_cast<ModuleDescriptor *>(dlsym(handle, "_mod_descrip"));
  if (!descriptor) {
    dlclose(handle);
    throw LoadError(path + ": no module descriptor (_mod_descrip is not defined)");
  }
  // The word is copied out of the descriptor first, because the descriptor lies in the module and
  // cannot be read after dlclose.
  if (unsigned int sync = descriptor->sysSync; sync != MOD_SYSSYNC) {
    dlclose(handle);
    throw LoadError(path + ": wrong synchronisation word " + hex(sync) + " (expected " +
                    hex(MOD_SYSSYNC) + ")");
  }
  std::unique_ptr<LoadedModule> module(new LoadedModule(path, descriptor));
  if (descriptor->startup) {
    // A null answer means failure, so a module that defines start-up must answer a non-null
    // pointer even when it has no data.
    module->serverData_ = descriptor->startup();
    if (!module->serverData_)
      throw LoadError(path + ": module start-up failed");
  }
  return module;
}

const ServerRecord *LoadedModule::findServer(const std::string &className,
                                             const std::string &name) const {
  // The table ends at the first record without a class name; a record without a name is passed
  // over, not taken as the end.
  for (const ServerRecord *server = descriptor_->serverDefs; server && server->className;
       ++server) {
    if (className == server->className && server->name && name == server->name)
      return server;
  }
  return nullptr;
}

void LoadedModule::activate(const std::string &className, const std::string &name, int version,
                            GlobalFunc *global, void *local) const {
  const ServerRecord *server = findServer(className, name);
  if (!server || !server->activate)
    throw LoadError(path_ + ": no server \"" + name + "\" of class " + className);
  // The two known refusals get their own message below; another result that is not AFUNC_OK is
  // reported by its number.
  int result = server->activate(version, global, local, serverData_);
  if (result == AFUNC_BADVERSION)
    throw LoadError(path_ + ": server \"" + name + "\" of class " + className +
                    " refused interface version " + std::to_string(version));
  if (result == AFUNC_BADGLOBAL)
    throw LoadError(path_ + ": server \"" + name + "\" of class " + className +
                    " is missing a host service it needs");
  if (result != AFUNC_OK)
    throw LoadError(path_ + ": server \"" + name + "\" of class " + className +
                    " failed to activate (result " + std::to_string(result) + ")");
}

} // namespace simhost
