/*
 * Draws the bar in place on one terminal line: each drawing starts with a carriage return, and the
 * destructor erases the line if anything was drawn. Calls to step are cheap, as the clock decides
 * which of them draw.
 */
#include "commands/progress_bar.h"

namespace simhost {

namespace {
constexpr int barWidth = 40;
// Short runs finish before a bar would help; it appears after this delay.
constexpr auto quietStart = std::chrono::milliseconds(500);
constexpr auto redrawEvery = std::chrono::milliseconds(100);
} // namespace

ProgressBar::ProgressBar(int total, bool enabled, const char *unit)
    : total_(total > 0 ? total : 1), enabled_(enabled), unit_(unit),
      start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

ProgressBar::~ProgressBar() {
  if (drawn_)
    std::fputs("\r\033[K", stderr);
}

void ProgressBar::step(int done) {
  if (!enabled_)
    return;
  auto now = std::chrono::steady_clock::now();
  if (now - start_ < quietStart || (now - lastDraw_ < redrawEvery && done < total_))
    return;
  lastDraw_ = now;
  drawn_ = true;
  // Integer division rounds down: 15 of 40 gives 15 cells, 1 of 100 gives none. The constructor
  // keeps total_ at 1 or more.
  int filled = done * barWidth / total_;
  std::fprintf(stderr, "\r[");
  for (int i = 0; i < barWidth; ++i)
    std::fputc(i < filled ? '#' : '.', stderr);
  std::fprintf(stderr, "] %d/%d %s", done, total_, unit_);
  std::fflush(stderr);
}

} // namespace simhost
