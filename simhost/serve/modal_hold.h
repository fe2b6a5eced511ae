// A modal panel the plug-in opens while kova-host serve runs: the plug-in's
// call waits here, as it waits in the host for the user, until the page
// answers. A page that stops asking for the dialog has gone away, and a
// stopping server asks no more: either cancels it.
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
  // pageGone: how long without a look at the dialog means the page is gone.
  explicit ModalHold(Clock::duration pageGone = std::chrono::seconds(5));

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

private:
  Clock::duration pageGone_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<nlohmann::json> dialog_;
  std::optional<ModalAnswer> answer_;
  Clock::time_point lastLook_;
  bool stopped_ = false;
};

} // namespace simhost
