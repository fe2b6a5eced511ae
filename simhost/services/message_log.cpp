// What the plug-in said through "Info Messages 2", kept for tests and shown on standard error.
#include "services/message_log.h"

#include <cstdio>

namespace simhost {

void MessageLog::add(const std::string &kind, const char *line1, const char *line2) {
  messages_.push_back({kind, line1 ? line1 : "", line2 ? line2 : ""});
  if (echo) {
    const Message &m = messages_.back();
    std::fprintf(stderr, "kova (%s): %s%s%s\n", kind.c_str(), m.line1.c_str(),
                 m.line2.empty() ? "" : " / ", m.line2.c_str());
  }
}

} // namespace simhost
