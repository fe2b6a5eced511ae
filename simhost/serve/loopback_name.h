// Whether a host name, as a request's Host header gives it (without the
// port or the brackets), names this machine's loopback: "localhost" or a
// numeric address in 127.0.0.0/8, ::1 or ::ffff:127.0.0.0/104.
#pragma once

#include <string_view>

namespace simhost {

bool isLoopbackName(std::string_view name);

} // namespace simhost
