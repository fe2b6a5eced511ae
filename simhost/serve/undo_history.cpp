// Undo and redo over saved blocks held as shared item texts, bounded in steps and bytes.
#include "serve/undo_history.h"

#include <utility>

namespace simhost {

namespace {

// What a pooled text costs beyond its characters: its node and its count.
constexpr std::size_t pieceOverhead = 64;

} // namespace

UndoHistory::UndoHistory(Bounds bounds) : bounds_(bounds) {}

UndoHistory::Block UndoHistory::intern(const nlohmann::json &block) {
  Block held;
  held.array = block.is_array();
  auto hold = [&](std::string text) {
    // A text already in the pool keeps its count and adds no text bytes; only a new one is
    // charged.
    auto [place, added] = pool_.try_emplace(std::move(text), 0);
    if (added)
      textBytes_ += place->first.size() + pieceOverhead;
    ++place->second;
    // The map's nodes do not move when it rehashes, so this pointer holds until release erases the
    // entry. The count goes up once per occurrence, as release lowers it.
    held.items.push_back(&*place);
  };
  if (held.array) {
    held.items.reserve(block.size());
    for (const nlohmann::json &item : block)
      hold(item.dump());
  } else {
    hold(block.dump());
  }
  listBytes_ += held.items.size() * sizeof(Piece);
  return held;
}

nlohmann::json UndoHistory::rebuild(const Block &block) const {
  if (!block.array)
    return nlohmann::json::parse(block.items.front()->first);
  nlohmann::json items = nlohmann::json::array();
  for (Piece piece : block.items)
    items.push_back(nlohmann::json::parse(piece->first));
  return items;
}

void UndoHistory::release(Block &block) {
  for (Piece piece : block.items)
    if (--piece->second == 0) {
      // The size is taken off first, since erasing destroys the text that the piece points to.
      textBytes_ -= piece->first.size() + pieceOverhead;
      pool_.erase(piece->first);
    }
  listBytes_ -= block.items.size() * sizeof(Piece);
  block.items.clear();
}

void UndoHistory::releaseAll(std::deque<Block> &steps) {
  for (Block &block : steps)
    release(block);
  steps.clear();
}

void UndoHistory::clear() {
  releaseAll(undo_);
  releaseAll(redo_);
  release(now_);
  settled_ = false;
  openGesture_.clear();
}

void UndoHistory::settle(const nlohmann::json &now) {
  // Interned before the old block is released, so texts that both share stay in the pool instead
  // of being dropped and made again.
  Block fresh = intern(now);
  release(now_);
  now_ = std::move(fresh);
  settled_ = true;
}

bool UndoHistory::edited(const nlohmann::json &after, std::string_view gesture) {
  Block fresh = intern(after);
  bool sameGesture = !gesture.empty() && gesture == openGesture_ && !undo_.empty();
  // Equal texts share one node, so comparing the pointers compares the contents. When unsettled,
  // the block before the edit is unknown: no step is recorded and the new block merely becomes the
  // present one.
  bool changed = settled_ && fresh.items != now_.items;
  settled_ = true;
  if (!changed) {
    release(now_);
    now_ = std::move(fresh);
    if (!sameGesture)
      openGesture_.clear();
    return false;
  }
  releaseAll(redo_);
  openGesture_ = gesture;
  // A drag from 1 to 2 to 3 pushes the block with 1 once; the later edit only replaces the present
  // block. If the drag returns to 1, that step is dropped below.
  if (!sameGesture) {
    undo_.push_back(std::move(now_));
    now_ = std::move(fresh);
  } else {
    release(now_);
    now_ = std::move(fresh);
    // Back where the gesture began: the step would undo nothing.
    if (now_.items == undo_.back().items) {
      release(undo_.back());
      undo_.pop_back();
      openGesture_.clear();
    }
  }
  keepWithinBounds();
  return true;
}

void UndoHistory::keepWithinBounds() {
  // Redo steps count towards the bounds, but only the oldest undo steps are dropped, and the last
  // one stays even when it alone exceeds the bytes.
  while (undo_.size() > 1 &&
         (undo_.size() + redo_.size() > bounds_.steps || bytes() > bounds_.bytes)) {
    release(undo_.front());
    undo_.pop_front();
  }
}

std::optional<nlohmann::json> UndoHistory::step(std::deque<Block> &from, std::deque<Block> &to) {
  if (from.empty() || !settled_)
    return std::nullopt;
  // Closes the gesture, so that an edit after an undo or redo starts a step of its own.
  openGesture_.clear();
  nlohmann::json block = rebuild(from.back());
  // The blocks only change hands: piece counts, byte totals and the number of steps stay the same,
  // so the bounds need no check here.
  to.push_back(std::move(now_));
  now_ = std::move(from.back());
  from.pop_back();
  return block;
}

std::optional<nlohmann::json> UndoHistory::undo() {
  return step(undo_, redo_);
}

std::optional<nlohmann::json> UndoHistory::redo() {
  return step(redo_, undo_);
}

} // namespace simhost
