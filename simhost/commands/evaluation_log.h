// The frames a session evaluated, in order: how a server shows that a played
// frame was evaluated once, and a frame that was only read again was not.
#pragma once

#include <cstddef>
#include <deque>

namespace simhost {

class EvaluationLog {
public:
  // The newest frames kept; the count goes on beyond them.
  static constexpr std::size_t kept = 1000;

  void evaluated(int frame) {
    ++count_;
    recent_.push_back(frame);
    if (recent_.size() > kept)
      recent_.pop_front();
  }
  // Every evaluation since the session started.
  long count() const { return count_; }
  // The newest evaluated frames, oldest first.
  const std::deque<int> &recent() const { return recent_; }

private:
  long count_ = 0;
  std::deque<int> recent_;
};

} // namespace simhost
