// The signals that ask kova-host to stop: Ctrl-C, a kill, and a closed
// terminal. Every stop cleans up the same way, whichever of them came.
#pragma once

#include <csignal>

namespace simhost {

inline constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace simhost
