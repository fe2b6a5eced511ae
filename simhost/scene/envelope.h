// An animation curve of the simulated host: keys with per-span shapes and
// behaviours before the first and after the last key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simhost {

// The shape of the span that ends at a key. The numbers are the host
// interface's key-shape codes.
enum class KeyShape : int {
  TCB = 0,
  Hermite = 1,
  Bezier = 2,
  Linear = 3,
  Stepped = 4,
  Bezier2D = 5
};

// What the curve does before its first key (pre) or after its last (post).
// The numbers are the scene files' behaviour codes.
enum class Behavior : int {
  Reset = 0,
  Constant = 1,
  Repeat = 2,
  Oscillate = 3,
  OffsetRepeat = 4,
  Linear = 5
};

struct EnvelopeKey {
  double time = 0.0;
  double value = 0.0;
  KeyShape shape = KeyShape::TCB;
  double tension = 0.0;
  double continuity = 0.0;
  double bias = 0.0;
  // Hermite and 1D Bezier: p0 incoming, p1 outgoing tangent.
  // 2D Bezier: p0, p1 incoming handle (dt, dv); p2, p3 outgoing handle.
  std::array<double, 4> params{};
};

struct EnvelopeSpan;

class Envelope {
public:
  using Key = EnvelopeKey;

  std::string name;

  Envelope() = default;
  // A copy has the same name, keys and behaviours but no change hook.
  Envelope(const Envelope &other);
  // Takes name, keys and behaviours; keeps this envelope's own hook and calls it.
  Envelope &operator=(const Envelope &other);
  // A moved-to envelope takes the hook along; assignment keeps the target's.
  Envelope(Envelope &&) noexcept = default;
  Envelope &operator=(Envelope &&other);
  ~Envelope() = default;

  // The curve's value at t: 0 without keys, the key's value with one key.
  // Shapes or behaviours outside the enums count as TCB and Constant.
  double evaluate(double t) const;

  // Adds a key, or sets the value of the key already at that time. Keys live
  // at fixed addresses until removed, so a key's address can serve as a handle.
  // Throws std::invalid_argument for a time that is not finite.
  const Key &addKey(double time, double value);
  // Adds a key with all these fields, or gives them all to the key at that time.
  const Key &addKey(const Key &fields);
  // As addKey for each in turn (a later key at a time already present gives
  // it its fields), sorting once: keys read from a file may come in any
  // order, last to first included.
  void addKeys(const std::vector<Key> &keys);
  // Replaces every field of the key at index and restores time order; a
  // different key at the new time is removed. Returns the same key.
  const Key &setKey(std::size_t index, const Key &fields);
  void removeKey(std::size_t index);
  // Copies keys and behaviours from other, keeping this name and hook.
  void copyCurveFrom(const Envelope &other);

  std::size_t keyCount() const { return keys_.size(); }
  // Keys in time order; throws std::out_of_range for a bad index.
  const Key &key(std::size_t index) const { return *keys_.at(index); }
  // Index of this very key (by address), if it belongs to the envelope.
  std::optional<std::size_t> indexOf(const Key &key) const;
  // Index of the key at exactly that time.
  std::optional<std::size_t> findKey(double time) const;

  Behavior pre() const { return pre_; }
  Behavior post() const { return post_; }
  void setPre(Behavior behavior);
  void setPost(Behavior behavior);

  // Called after every change of keys or behaviours.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
  // Number of changes so far.
  std::uint64_t changeCount() const { return changeCount_; }

private:
  using KeyList = std::vector<std::unique_ptr<Key>>;

  double evaluateOutside(Behavior behavior, double t) const;
  double extendLinearly(double t) const;
  double evaluateRepeated(Behavior behavior, double t) const;
  double evaluateInside(double t) const;
  EnvelopeSpan spanEndingAt(std::size_t end) const;
  KeyList::const_iterator firstAtOrAfter(double time) const;
  void copyCurve(const Envelope &other);
  void changed();

  KeyList keys_;
  Behavior pre_ = Behavior::Constant;
  Behavior post_ = Behavior::Constant;
  std::function<void()> onChange_;
  std::uint64_t changeCount_ = 0;
};

} // namespace simhost
