/*
 * One mutex guards a single dialog slot: wait blocks the plug-in's thread on it, pending refreshes
 * the deadline that wait polls, and answer or stop wakes it early.
 */
#include "serve/modal_hold.h"

namespace simhost {

ModalHold::ModalHold(Bounds bounds) : bounds_(bounds) {}

ModalAnswer ModalHold::wait(nlohmann::json dialog) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopped_)
    return {};
  dialog_ = std::move(dialog);
  answer_.reset();
  shown_ = lastLook_ = Clock::now();
  looked_ = false;
  // Woken by an answer or a stop; every so often to see whether the page
  // still looks.
  auto stillWanted = [this] {
    // Until the first look lastLook_ equals shown_, so the shorter firstLook runs from the
    // opening; after that pageGone runs from the latest look.
    Clock::time_point now = Clock::now();
    return now - lastLook_ < (looked_ ? bounds_.pageGone : bounds_.firstLook) &&
           now - shown_ < bounds_.longest;
  };
  while (!answer_ && !stopped_ && stillWanted())
    answered_.wait_for(lock, std::chrono::milliseconds(20));
  ModalAnswer result = answer_.value_or(ModalAnswer{});
  dialog_.reset();
  answer_.reset();
  return result;
}

nlohmann::json ModalHold::pending() {
  std::lock_guard<std::mutex> lock(mutex_);
  // An answered dialog stays in dialog_ until wait wakes, so it must count as gone already;
  // otherwise a second answer could replace the first.
  if (!dialog_ || answer_)
    return nullptr;
  lastLook_ = Clock::now();
  looked_ = true;
  return *dialog_;
}

bool ModalHold::answer(ModalAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!dialog_ || answer_)
    return false;
  answer_ = std::move(answer);
  answered_.notify_all();
  return true;
}

bool ModalHold::waiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  return dialog_ && !answer_;
}

void ModalHold::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  answered_.notify_all();
}

} // namespace simhost
