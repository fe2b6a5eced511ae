// The instance's saved blocks before each change, for undo and redo: what
// a host keeps to revert a scene, one block per step.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include <nlohmann/json.hpp>

namespace simhost {

class UndoHistory {
public:
  explicit UndoHistory(std::size_t depth = 100) : depth_(depth) {}

  // A change was made from `before`: it can be undone, and what was undone
  // before can no longer be redone. The oldest step goes past the depth.
  void record(nlohmann::json before);
  // The block to load to undo the last change, given the block now (kept
  // for redo); nothing when there is nothing to undo.
  std::optional<nlohmann::json> undo(nlohmann::json now);
  std::optional<nlohmann::json> redo(nlohmann::json now);
  std::size_t undoSteps() const { return undo_.size(); }
  std::size_t redoSteps() const { return redo_.size(); }

private:
  std::size_t depth_;
  std::deque<nlohmann::json> undo_;
  std::deque<nlohmann::json> redo_;
};

} // namespace simhost
