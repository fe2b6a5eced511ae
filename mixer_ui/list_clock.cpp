// The clock of the list's double click: whole calendar seconds.
#include <ctime>

#include "mixer_ui/mixer_block.h"

namespace {

int wallClock() {
  return static_cast<int>(std::time(nullptr));
}

ListClock &currentClock() {
  static ListClock current = wallClock;
  return current;
}

} // namespace

void setListClock(ListClock replacement) {
  currentClock() = replacement ? replacement : wallClock;
}

int listClockSeconds() {
  return currentClock()();
}
