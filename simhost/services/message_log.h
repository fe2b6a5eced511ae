// What the plug-in said through "Info Messages 2", kept for tests and shown
// on standard error.
#pragma once

#include <string>
#include <vector>

namespace simhost {

struct Message {
  std::string kind; // "info", "error" or "warning"
  std::string line1;
  std::string line2;
};

class MessageLog {
public:
  void add(const std::string &kind, const char *line1, const char *line2);
  const std::vector<Message> &all() const { return messages_; }
  void clear() { messages_.clear(); }
  bool echo = true;

private:
  std::vector<Message> messages_;
};

} // namespace simhost
