// A progress bar on standard error, shown only when that is a terminal.
#pragma once

#include <chrono>
#include <cstdio>

namespace simhost {

class ProgressBar {
public:
  // unit names what is counted ("frames", "chunks"); it must outlive the bar.
  ProgressBar(int total, bool enabled, const char *unit = "frames");
  ~ProgressBar();
  void step(int done);

private:
  int total_;
  bool enabled_;
  const char *unit_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

} // namespace simhost
