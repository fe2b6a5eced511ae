// The watch of farm --wait: asks Slurm for the jobs' states until they end.
#include "commands/farm_watch.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

#include "commands/interruption.h"
#include "commands/progress_bar.h"
#include "commands/slurm_client.h"
#include "io/mdd_reader.h"

namespace simhost {

namespace {

// Asked often at first, when short bakes end, then less, so that a watch
// of a long bake costs the controller little.
class PollDelay {
public:
  std::chrono::milliseconds next() {
    auto now = delay_;
    delay_ = std::min(delay_ * 5 / 4, std::chrono::milliseconds(5000));
    return now;
  }

private:
  std::chrono::milliseconds delay_{250};
};

// Slurm unreachable this long, in polls, ends the watch (the jobs go on).
constexpr int unreachableLimit = 120;

void sleepInterruptibly(std::chrono::milliseconds delay, const InterruptGuard &interrupt) {
  auto end = std::chrono::steady_clock::now() + delay;
  while (std::chrono::steady_clock::now() < end) {
    interrupt.check();
    std::this_thread::sleep_for(std::min(delay, std::chrono::milliseconds(100)));
  }
}

std::string chunkFrames(const FarmChunk &chunk) {
  return "chunk " + std::to_string(chunk.index) + " (frames " + std::to_string(chunk.frames.first) +
         "-" + std::to_string(chunk.frames.last) + ")";
}

class Watch {
public:
  Watch(const FarmWatch &watch, std::ostream &err)
      : watch_(watch), err_(err), bar_(watch.totalChunks, watch.progressBar, "chunks"),
        done_(watch.totalChunks - int(watch.submitted.size())) {}

  // Whether every submitted task has ended.
  bool settle(const ArrayAndJobStates &states) {
    int before = done_;
    for (const FarmChunk &chunk : watch_.submitted)
      if (!settled_.count(chunk.index))
        settleChunk(chunk, states);
    if (done_ != before && !watch_.progressBar)
      err_ << "farm: " << done_ << " of " << watch_.totalChunks << " chunks done" << std::endl;
    bar_.step(done_);
    return settled_.size() == watch_.submitted.size();
  }

  [[noreturn]] void failChunks() {
    cancelJobs({watch_.joinId});
    std::string message = std::to_string(failures_.size()) + " of " +
                          std::to_string(watch_.totalChunks) + " chunks failed, so " +
                          watch_.output + " was not joined: ";
    for (std::size_t i = 0; i < failures_.size(); ++i)
      message += (i ? "; " : "") + failures_[i];
    message += ". Run farm again to render only the chunks whose pieces are missing.";
    throw std::runtime_error(message);
  }

  bool failed() const { return !failures_.empty(); }

private:
  std::string logOf(const FarmChunk &chunk) const {
    return watch_.folder + "/" + logName(chunk.index);
  }

  void settleChunk(const FarmChunk &chunk, const ArrayAndJobStates &states) {
    auto found = states.tasks.find(chunk.index);
    bool whole = false;
    std::string why;
    if (found != states.tasks.end()) {
      if (found->second.outcome == JobOutcome::waiting)
        return;
      whole = found->second.outcome == JobOutcome::succeeded && watch_.pieceWhole(chunk);
      why = found->second.outcome == JobOutcome::succeeded
                ? "its task ended but its piece is not whole"
                : found->second.state;
    } else {
      // A task Slurm no longer lists whose piece is there has succeeded
      // (a short MinJobAge may drop it between two polls).
      if (states.arrayKnown && !watch_.pieceWhole(chunk))
        return; // still pending with others of the array
      // Slurm has forgotten the task (no accounting, and past MinJobAge):
      // its piece says how it went.
      whole = watch_.pieceWhole(chunk);
      why = "its task has ended and its piece is missing";
    }
    settled_[chunk.index] = whole;
    if (whole) {
      ++done_;
      return;
    }
    std::string failure = chunkFrames(chunk) + " failed (" + why + ")";
    std::string last = lastLogLine(logOf(chunk));
    if (!last.empty())
      failure += ": " + last;
    failure += "; its log: " + logOf(chunk);
    if (watch_.progressBar)
      err_ << "\r\033[K";
    err_ << "farm: " << failure << std::endl;
    failures_.push_back(failure);
  }

  const FarmWatch &watch_;
  std::ostream &err_;
  ProgressBar bar_;
  int done_;
  std::map<int, bool> settled_;
  std::vector<std::string> failures_;
};

bool outputWhole(const FarmWatch &watch) {
  try {
    MddReader joined(watch.output);
    return joined.frameCount() == watch.frames && joined.pointCount() == watch.points;
  } catch (const std::exception &) {
    return false;
  }
}

// The join's end: true once it has succeeded, false while it waits.
bool joinEnded(const FarmWatch &watch, const ArrayAndJobStates &states) {
  JobOutcome outcome = states.job ? states.job->outcome : JobOutcome::failed;
  if (outcome == JobOutcome::waiting)
    return false;
  if (outcome == JobOutcome::succeeded && outputWhole(watch))
    return true;
  if (!states.job && outputWhole(watch))
    return true; // forgotten by Slurm, but its output is there
  std::string last = lastLogLine(watch.folder + "/join.log");
  throw std::runtime_error("the join of the pieces into " + watch.output + " failed" +
                           (states.job ? " (" + states.job->state + ")" : "") +
                           (last.empty() ? "" : ": " + last) + "; its log: " + watch.folder +
                           "/join.log");
}

} // namespace

std::string lastLogLine(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return "";
  // A log may be long: only its end is read.
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  std::streamoff start = std::max<std::streamoff>(0, size - 4096);
  in.seekg(start);
  std::string tail(std::size_t(size - start), '\0');
  in.read(tail.data(), std::streamsize(tail.size()));
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r'))
    tail.pop_back();
  return tail.substr(tail.find_last_of('\n') + 1);
}

void watchFarm(const FarmWatch &watch, std::ostream &err) {
  InterruptGuard interrupt;
  Watch progress(watch, err);
  PollDelay delay;
  int unreachable = 0;
  for (;;) {
    interrupt.check();
    std::optional<ArrayAndJobStates> states = queryStates(watch.arrayId, watch.joinId);
    if (!states) {
      if (++unreachable >= unreachableLimit)
        throw std::runtime_error("squeue has not answered for minutes; the jobs " + watch.arrayId +
                                 " " + watch.joinId + " may still run (squeue shows them)");
    } else {
      unreachable = 0;
      if (progress.settle(*states)) {
        if (progress.failed())
          progress.failChunks();
        if (joinEnded(watch, *states))
          return;
      }
    }
    sleepInterruptibly(delay.next(), interrupt);
  }
}

} // namespace simhost
