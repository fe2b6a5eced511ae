// A modal panel the plug-in opens while kova-host serve runs: the plug-in's
// call waits here, as it waits in the host for the user, until the page
// answers. A page that stops asking for the dialog has gone away, and a
// stopping server asks no more: either cancels it. So does a dialog no page
// has looked at soon after it opened (a page whose action is pending looks
// several times a second), and one that has waited longest in all: the
// call holds every other request to the plug-in meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "panels/panel_model.h"

namespace simhost {

class ModalHold {
public:
  using Clock = std::chrono::steady_clock;
  struct Bounds {
    // Without a look at the dialog for this long, the page is gone.
    Clock::duration pageGone = std::chrono::seconds(5);
    // Without a first look for this long, no page waits for it.
    Clock::duration firstLook = std::chrono::seconds(1);
    // However often it is looked at.
    Clock::duration longest = std::chrono::minutes(2);
  };
  explicit ModalHold(Bounds bounds);
  ModalHold() : ModalHold(Bounds{}) {}

  // On the plug-in's thread: shows the dialog (any JSON the page draws it
  // from) and waits for its answer; a Cancel when the page went away or
  // the server stops.
  ModalAnswer wait(nlohmann::json dialog);
  // The dialog waiting for an answer, or null; each look tells that the page
  // is still there.
  nlohmann::json pending();
  // Answers the waiting dialog; false when none waits.
  bool answer(ModalAnswer answer);
  // Cancels a waiting dialog and every later one.
  void stop();
  // Whether a dialog waits for its answer.
  bool waiting();
  // Runs `read` while a dialog waits, the plug-in's call held in its wait
  // until `read` returns: what the call had left as it was stays so. False,
  // and nothing run, when no dialog waits.
  template <typename Read> bool whileWaiting(Read &&read) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dialog_ || answer_)
      return false;
    read();
    return true;
  }

private:
  Bounds bounds_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<nlohmann::json> dialog_;
  std::optional<ModalAnswer> answer_;
  Clock::time_point shown_;
  Clock::time_point lastLook_;
  bool looked_ = false;
  bool stopped_ = false;
};

} // namespace simhost
