// `kova-host servers`: the servers the plug-in module's descriptor lists.
#include "cli/subcommand.h"

#include <cstdio>

#include "plugin/displacement_server.h"

namespace simhost {

void addServersCommand(CLI::App &app, const CommandContext &context) {
  auto *servers = app.add_subcommand("servers", "list the servers of the plug-in module");
  servers->callback([&context] {
    auto module = LoadedModule::open(context.plugin);
    for (const ServerRecord *s = module->descriptor().serverDefs; s && s->className; ++s)
      std::printf("%s \"%s\"\n", s->className, s->name);
  });
}

} // namespace simhost
