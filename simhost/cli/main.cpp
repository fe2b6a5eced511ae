#include <cstdio>
#include <exception>

#include "loader/module_loader.h"

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : "kova.p";
  try {
    auto module = simhost::LoadedModule::open(path);
    for (const ServerRecord *s = module->descriptor().serverDefs; s && s->className; ++s)
      std::printf("%s \"%s\"\n", s->className, s->name);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "kova-host: %s\n", e.what());
    return 1;
  }
  return 0;
}
