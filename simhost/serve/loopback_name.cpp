// Whether a host name, as a request's Host header gives it (without the port or the brackets),
// names this machine's loopback.
#include "serve/loopback_name.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace simhost {

namespace {

bool isLocalhost(std::string_view name) {
  constexpr std::string_view localhost = "localhost";
  return std::equal(
      name.begin(), name.end(), localhost.begin(), localhost.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

bool isLoopbackName(std::string_view name) {
  if (isLocalhost(name))
    return true;
  std::string text(name);
  unsigned char v4[4];
  // inet_pton takes only a full dotted quad, so 127.1 fails here and below and is refused.
  if (inet_pton(AF_INET, text.c_str(), v4) == 1)
    return v4[0] == 127;
  unsigned char v6[16];
  if (inet_pton(AF_INET6, text.c_str(), v6) != 1)
    return false;
  static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::memcmp(v6, loopback, 16) == 0 || (std::memcmp(v6, mapped, 12) == 0 && v6[12] == 127);
}

} // namespace simhost
