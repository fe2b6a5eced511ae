// The message service ("Info Messages 2"): what the plug-in says, noted in the host's message log.
#include "host.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

void say(const char *kind, const char *line1, const char *line2) {
  if (Host *host = Host::current())
    host->messages().add(kind, line1, line2);
}

void info(const char *a, const char *b) {
  say("info", a, b);
}
void error(const char *a, const char *b) {
  say("error", a, b);
}
void warning(const char *a, const char *b) {
  say("warning", a, b);
}

LWMessageFuncs table = {.info = info, .error = error, .warning = warning};

} // namespace

LWMessageFuncs *messageService() {
  return &table;
}

} // namespace simhost
