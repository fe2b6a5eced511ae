// The instance's saved blocks for undo and redo, as a host keeps them to
// revert a scene. Each block is held as the texts of its items, every
// distinct text once, shared by every block that has it: a step costs the
// items it changed and one pointer per item, not a copy of the block (a
// block as a JSON tree takes some twenty times its text). The history is
// bounded in steps and in bytes; the oldest steps go first, the last edit
// can always be undone.
//
// Consecutive edits that carry the same gesture (one drag of a slider, one
// typed value) make one step: undoing it goes back to before the gesture.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace simhost {

class UndoHistory {
public:
  struct Bounds {
    std::size_t steps = 100;
    // The texts of every block held (the present one too) and their lists.
    std::size_t bytes = std::size_t(64) << 20;
  };

  explicit UndoHistory(Bounds bounds);
  UndoHistory() : UndoHistory(Bounds{}) {}
  UndoHistory(const UndoHistory &) = delete;
  UndoHistory &operator=(const UndoHistory &) = delete;

  // The block as it stands now, read outside an edit; the steps stay.
  void settle(const nlohmann::json &now);
  // The block may have changed since (a frame move evaluated it again): the
  // next edit or step needs it settled anew.
  void unsettle() { settled_ = false; }
  bool settled() const { return settled_; }

  // An edit left the block `after` (the block before it is the settled one);
  // true when it changed it. Nothing is redone after an edit. An edit whose
  // gesture is not empty and the same as the previous edit's adds to that
  // edit's step; a gesture that ends where it began leaves no step.
  bool edited(const nlohmann::json &after, std::string_view gesture = {});
  // The block to load to undo the last step, or to redo the last undone
  // one; it is the settled block from then on. Nothing when there is none,
  // or when the block is not settled.
  std::optional<nlohmann::json> undo();
  std::optional<nlohmann::json> redo();

  // Forgets every step and the settled block, as when the panel moves to
  // another object: its steps are not this object's.
  void clear();

  std::size_t undoSteps() const { return undo_.size(); }
  std::size_t redoSteps() const { return redo_.size(); }
  // What the history holds, as counted against its bound.
  std::size_t bytes() const { return textBytes_ + listBytes_; }

private:
  using Pool = std::unordered_map<std::string, std::size_t>; // text -> blocks holding it
  using Piece = Pool::value_type *;
  struct Block {
    std::vector<Piece> items;
    bool array = true; // false: one piece, the whole block
  };

  Block intern(const nlohmann::json &block);
  nlohmann::json rebuild(const Block &block) const;
  void release(Block &block);
  void releaseAll(std::deque<Block> &steps);
  void keepWithinBounds();
  std::optional<nlohmann::json> step(std::deque<Block> &from, std::deque<Block> &to);

  Bounds bounds_;
  Pool pool_;
  std::size_t textBytes_ = 0;
  std::size_t listBytes_ = 0;
  Block now_;
  bool settled_ = false;
  std::deque<Block> undo_;
  std::deque<Block> redo_;
  std::string openGesture_; // the gesture the newest undo step may still grow by
};

} // namespace simhost
