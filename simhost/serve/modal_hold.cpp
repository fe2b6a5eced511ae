// A modal panel the plug-in opens while kova-host serve runs.
#include "serve/modal_hold.h"

namespace simhost {

ModalHold::ModalHold(Clock::duration pageGone) : pageGone_(pageGone) {}

ModalAnswer ModalHold::wait(nlohmann::json dialog) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopped_)
    return {};
  dialog_ = std::move(dialog);
  answer_.reset();
  lastLook_ = Clock::now();
  // Woken by an answer or a stop; every so often to see whether the page
  // still looks.
  while (!answer_ && !stopped_ && Clock::now() - lastLook_ < pageGone_)
    answered_.wait_for(lock, std::chrono::milliseconds(50));
  ModalAnswer result = answer_.value_or(ModalAnswer{});
  dialog_.reset();
  answer_.reset();
  return result;
}

nlohmann::json ModalHold::pending() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!dialog_ || answer_)
    return nullptr;
  lastLook_ = Clock::now();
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

void ModalHold::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  answered_.notify_all();
}

} // namespace simhost
