// The instance's saved blocks before each change, for undo and redo: what a host keeps to revert a
// scene, one block per step.
#include "serve/undo_history.h"

namespace simhost {

void UndoHistory::record(nlohmann::json before) {
  undo_.push_back(std::move(before));
  if (undo_.size() > depth_)
    undo_.pop_front();
  redo_.clear();
}

std::optional<nlohmann::json> UndoHistory::undo(nlohmann::json now) {
  if (undo_.empty())
    return std::nullopt;
  nlohmann::json block = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(std::move(now));
  return block;
}

std::optional<nlohmann::json> UndoHistory::redo(nlohmann::json now) {
  if (redo_.empty())
    return std::nullopt;
  nlohmann::json block = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(std::move(now));
  return block;
}

} // namespace simhost
