// A displacement server of a loaded module, activated against a host: the
// callback records the plug-in filled, ready to create instances.
#pragma once

#include <memory>
#include <string>

#include "host/host_services.h"
#include "loader/module_loader.h"

namespace simhost {

class Host;

// As a host does, the instances go before their module: a server ending
// while its host lives first destroys the instances it made there, then
// shuts the module down; a host ending first destroys them itself. Either
// may be declared first.
class DisplacementServer {
public:
  // Opens the module and activates its handler and interface servers of that
  // name with the host's GlobalFunc. Throws LoadError.
  DisplacementServer(Host &host, const std::string &modulePath,
                     const std::string &serverName = "Kova");
  ~DisplacementServer();
  DisplacementServer(const DisplacementServer &) = delete;
  DisplacementServer &operator=(const DisplacementServer &) = delete;

  // The host has ended, destroying this server's instances.
  void forgetHost() { host_ = nullptr; }

  const std::string &name() const { return name_; }
  const LWDisplacementHandler &handler() const { return handler_; }
  const LWInstanceFuncs &instanceFuncs() const { return instanceFuncs_; }
  const LWItemFuncs &itemFuncs() const { return itemFuncs_; }
  const LWRenderFuncs &renderFuncs() const { return renderFuncs_; }
  const LWInterface &interfaceRecord() const { return interface_; }
  const LoadedModule &module() const { return *module_; }

private:
  Host *host_;
  std::unique_ptr<LoadedModule> module_;
  std::string name_;
  LWInstanceFuncs instanceFuncs_{};
  LWItemFuncs itemFuncs_{};
  LWRenderFuncs renderFuncs_{};
  LWDisplacementHandler handler_{};
  LWInterface interface_{};
};

} // namespace simhost
