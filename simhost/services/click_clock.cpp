// The wall clock the plug-in reads while the host delivers a user's click.
#include "services/click_clock.h"

#include <algorithm>

namespace simhost {

namespace {

thread_local std::optional<std::time_t> clickSecond;

std::time_t wallClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

} // namespace

std::time_t ClickSeconds::next(double milliseconds, std::time_t wallSeconds,
                               const std::string &target) {
  // A click pairs with the one before it on the same target, unless that
  // one finished a pair itself: a row, a button and the row again, quickly,
  // are no double click on the row.
  bool secondOfPair = !paired_ && lastClick_ && target == lastTarget_ &&
                      milliseconds >= *lastClick_ &&
                      milliseconds - *lastClick_ <= doubleClickMilliseconds;
  if (!secondOfPair)
    seconds_ = std::max(wallSeconds, seconds_ + 1);
  paired_ = secondOfPair;
  lastClick_ = milliseconds;
  lastTarget_ = target;
  return seconds_;
}

ClickTime::ClickTime(ClickSeconds &clicks, std::optional<double> milliseconds,
                     const std::string &target) {
  if (!milliseconds)
    return;
  clickSecond = clicks.next(*milliseconds, wallClock(), target);
  set_ = true;
}

ClickTime::~ClickTime() {
  if (set_)
    clickSecond.reset();
}

} // namespace simhost

// The C library's time(), as the plug-in (and everything in this program)
// calls it; kova-host exports it so that the plug-in it loads binds here.
extern "C" std::time_t time(std::time_t *out) noexcept {
  std::time_t now = simhost::clickSecond ? *simhost::clickSecond : simhost::wallClock();
  if (out)
    *out = now;
  return now;
}
