/*
 * Activates a module's displacement server, has the plug-in fill the callback records held here,
 * and registers the result with the host until either side ends.
 */
#include "plugin/displacement_server.h"

#include "host.h"

namespace simhost {

DisplacementServer::DisplacementServer(Host &host, const std::string &modulePath,
                                       const std::string &serverName)
    : host_(&host), module_(LoadedModule::open(modulePath)), name_(serverName) {
  host.makeCurrent();
  // Linked before activation, so the plug-in can reach the three tables through the handler.
  handler_.inst = &instanceFuncs_;
  handler_.item = &itemFuncs_;
  handler_.rend = &renderFuncs_;
  module_->activate(LWDISPLACEMENT_HCLASS, serverName, LWDISPLACEMENT_VERSION, Host::globalFunc,
                    &handler_);
  if (!instanceFuncs_.create || !instanceFuncs_.destroy || !handler_.evaluate)
    throw LoadError(modulePath + ": server \"" + serverName +
                    "\" did not fill in its displacement callbacks");
  // The interface server is optional.
  if (module_->findServer(LWDISPLACEMENT_ICLASS, serverName))
    module_->activate(LWDISPLACEMENT_ICLASS, serverName, LWINTERFACE_VERSION, Host::globalFunc,
                      &interface_);
  // Comes last, so a throw above leaves nothing registered.
  host.addServer(*this);
}

DisplacementServer::~DisplacementServer() {
  // Runs before the members are destroyed, so the module is still open.
  if (host_)
    host_->removeServer(*this);
}

} // namespace simhost
