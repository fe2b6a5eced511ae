// The wall clock the plug-in reads while the host delivers a user's click.
// The plug-in tells a double click by whole seconds of the clock; the host
// gives it, during a click that carries its time, a clock on which clicks
// closer than the double-click interval fall in one second and clicks
// further apart in different seconds, so a double click depends on the
// clicks' times and not on where in a second they fell.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace simhost {

// The seconds each click reads, from the clicks' times in milliseconds: two
// clicks on one target within the interval share one; any other click
// starts the next.
class ClickSeconds {
public:
  static constexpr double doubleClickMilliseconds = 500;
  // `wallSeconds` is the real clock now: a click never reads less.
  // `target` names what was clicked (a list's row, a button).
  std::time_t next(double milliseconds, std::time_t wallSeconds, const std::string &target = {});

private:
  std::optional<double> lastClick_;
  std::string lastTarget_;
  bool paired_ = false; // the last click finished a double click
  std::time_t seconds_ = 0;
};

// While it lives, time() on this thread answers the click's second, which the clicks of one
// host give (Host::clickSeconds): two hosts' clicks never pair.
class ClickTime {
public:
  ClickTime(ClickSeconds &clicks, std::optional<double> milliseconds, const std::string &target);
  ~ClickTime();
  ClickTime(const ClickTime &) = delete;
  ClickTime &operator=(const ClickTime &) = delete;

private:
  bool set_ = false;
};

} // namespace simhost
