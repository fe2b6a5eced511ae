/*
 * Evaluates an animation curve held as a time-sorted list of keys, and edits that list. A time
 * within the keyed range goes by binary search to the span around it and on to spanValue; a time
 * outside goes through the pre or post behaviour. Searches and span divisions rely on finite,
 * strictly rising key times, so every edit must leave the list that way. Edits of an existing
 * envelope end in changed(), which counts them and calls the hook.
 */
#include "scene/envelope.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "host/host_services.h"
#include "scene/envelope_span.h"

namespace simhost {

static_assert(int(KeyShape::TCB) == LWKS_TCB && int(KeyShape::Hermite) == LWKS_HERMITE &&
              int(KeyShape::Bezier) == LWKS_BEZIER && int(KeyShape::Linear) == LWKS_LINEAR &&
              int(KeyShape::Stepped) == LWKS_STEPPED && int(KeyShape::Bezier2D) == LWKS_BEZIER2D);

namespace {

// A NaN time would break the ordering that searches and sorts depend on. Callers check before
// touching any key, so a rejected time leaves the curve as it was.
void requireFiniteTime(double time) {
  if (!std::isfinite(time))
    throw std::invalid_argument("envelope key time must be finite");
}

// Works on a double because the period count may exceed integer ranges. fmod keeps the sign, -3
// giving -1, hence the test against zero.
bool isOdd(double wholeNumber) {
  return std::fmod(wholeNumber, 2.0) != 0.0;
}

} // namespace

Envelope::Envelope(const Envelope &other) : name(other.name) {
  copyCurve(other);
}

Envelope &Envelope::operator=(const Envelope &other) {
  if (this != &other) {
    name = other.name;
    copyCurve(other);
    changed();
  }
  return *this;
}

Envelope &Envelope::operator=(Envelope &&other) {
  if (this != &other) {
    name = std::move(other.name);
    keys_ = std::move(other.keys_);
    pre_ = other.pre_;
    post_ = other.post_;
    changed();
  }
  return *this;
}

void Envelope::copyCurveFrom(const Envelope &other) {
  if (this != &other) {
    copyCurve(other);
    changed();
  }
}

// Makes new key objects, so addresses of the keys held before become invalid. Callers rule out
// self-copy, which would clear the source, and call changed() where needed.
void Envelope::copyCurve(const Envelope &other) {
  keys_.clear();
  keys_.reserve(other.keys_.size());
  for (const auto &key : other.keys_)
    keys_.push_back(std::make_unique<Key>(*key));
  pre_ = other.pre_;
  post_ = other.post_;
}

double Envelope::evaluate(double t) const {
  if (keys_.empty())
    return 0.0;
  if (keys_.size() == 1)
    return keys_.front()->value;
  // NaN compares false with both ends and would otherwise be taken for a time inside the range.
  if (std::isnan(t))
    return t;
  if (t < keys_.front()->time)
    return evaluateOutside(pre_, t);
  if (t > keys_.back()->time)
    return evaluateOutside(post_, t);
  return evaluateInside(t);
}

double Envelope::evaluateOutside(Behavior behavior, double t) const {
  switch (behavior) {
  case Behavior::Reset:
    return 0.0;
  case Behavior::Linear:
    return extendLinearly(t);
  case Behavior::Repeat:
  case Behavior::Oscillate:
  case Behavior::OffsetRepeat:
    return evaluateRepeated(behavior, t);
  case Behavior::Constant:
  default:
    return t < keys_.front()->time ? keys_.front()->value : keys_.back()->value;
  }
}

// Continues the curve along the end key's tangent, turned into a slope per
// unit of time by the length of the span it belongs to.
double Envelope::extendLinearly(double t) const {
  if (t < keys_.front()->time) {
    // Tangents are per span: 6 over a span of 2 time units is a slope of 3, so half a unit before
    // the first key lies 1.5 below it.
    EnvelopeSpan first = spanEndingAt(1);
    double slope = outgoingTangent(first) / (first.to.time - first.from.time);
    return first.from.value + (t - first.from.time) * slope;
  }
  EnvelopeSpan last = spanEndingAt(keys_.size() - 1);
  double slope = incomingTangent(last) / (last.to.time - last.from.time);
  return last.to.value + (t - last.to.time) * slope;
}

// With keys at 0 and 2, t = 5 is 2 periods on and folds to 1; t = -0.5 gives -1 periods and folds
// to 1.5, which Oscillate mirrors to 0.5. OffsetRepeat adds the net rise once per period: 20 at t
// = 5 if the curve rises by 10.
double Envelope::evaluateRepeated(Behavior behavior, double t) const {
  const Key &first = *keys_.front();
  const Key &last = *keys_.back();
  double length = last.time - first.time;
  // Whole periods between t and the keyed range, negative before it.
  double periods = std::floor((t - first.time) / length);
  if (!std::isfinite(periods))
    return std::numeric_limits<double>::quiet_NaN();
  // Rounding may land a hair outside the keyed range.
  double folded = std::clamp(t - length * periods, first.time, last.time);
  if (behavior == Behavior::Oscillate && isOdd(periods))
    folded = first.time + last.time - folded;
  double value = evaluateInside(folded);
  if (behavior == Behavior::OffsetRepeat)
    value += periods * (last.value - first.value);
  return value;
}

double Envelope::evaluateInside(double t) const {
  auto at = firstAtOrAfter(t);
  // An exact hit must give the key's own value; for a Stepped span, spanValue would return that of
  // the key before.
  if (at != keys_.end() && (*at)->time == t)
    return (*at)->value;
  std::size_t end = std::clamp<std::size_t>(std::size_t(at - keys_.begin()), 1, keys_.size() - 1);
  return spanValue(spanEndingAt(end), t);
}

// Needs 1 <= end < keyCount(). The result refers to the keys themselves, so it must not outlive a
// change of the list.
EnvelopeSpan Envelope::spanEndingAt(std::size_t end) const {
  const Key *before = end >= 2 ? keys_[end - 2].get() : nullptr;
  const Key *after = end + 1 < keys_.size() ? keys_[end + 1].get() : nullptr;
  return {before, *keys_[end - 1], *keys_[end], after};
}

Envelope::KeyList::const_iterator Envelope::firstAtOrAfter(double time) const {
  return std::lower_bound(keys_.begin(), keys_.end(), time,
                          [](const auto &key, double t) { return key->time < t; });
}

const Envelope::Key &Envelope::addKey(double time, double value) {
  requireFiniteTime(time);
  auto at = firstAtOrAfter(time);
  if (at == keys_.end() || (*at)->time != time) {
    at = keys_.insert(at, std::make_unique<Key>());
    (*at)->time = time;
  }
  (*at)->value = value;
  changed();
  return **at;
}

const Envelope::Key &Envelope::addKey(const Key &fields) {
  requireFiniteTime(fields.time);
  auto at = firstAtOrAfter(fields.time);
  if (at == keys_.end() || (*at)->time != fields.time)
    at = keys_.insert(at, std::make_unique<Key>());
  **at = fields;
  changed();
  return **at;
}

void Envelope::addKeys(const std::vector<Key> &keys) {
  for (const Key &key : keys)
    requireFiniteTime(key.time);
  KeyList added;
  added.reserve(keys.size());
  for (const Key &key : keys)
    added.push_back(std::make_unique<Key>(key));
  // Stable: among keys at one time, the earlier stays first and the last
  // added gives it its fields, as one addKey after another would. Keys
  // written in order, as most files have them, need no sort and no merge.
  auto earlier = [](const auto &a, const auto &b) { return a->time < b->time; };
  if (!std::is_sorted(added.begin(), added.end(), earlier))
    std::stable_sort(added.begin(), added.end(), earlier);
  KeyList merged;
  if (keys_.empty()) {
    merged = std::move(added);
  } else {
    merged.reserve(keys_.size() + added.size());
    // On a tie merge takes from the first range, so a key already in the envelope comes first,
    // survives the folding below and keeps its address.
    std::merge(std::make_move_iterator(keys_.begin()), std::make_move_iterator(keys_.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::back_inserter(merged), earlier);
  }
  // Folds equal times in place: for 1, 2, 2, 3 the third entry's fields overwrite the second's,
  // the fourth moves to slot 2, and 3 keys remain.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < merged.size(); ++i) {
    if (kept > 0 && merged[kept - 1]->time == merged[i]->time)
      *merged[kept - 1] = *merged[i];
    else if (kept++ != i)
      merged[kept - 1] = std::move(merged[i]);
  }
  merged.resize(kept);
  keys_ = std::move(merged);
  changed();
}

const Envelope::Key &Envelope::setKey(std::size_t index, const Key &fields) {
  requireFiniteTime(fields.time);
  Key *edited = keys_.at(index).get();
  *edited = fields;
  // Removing by time needs no order, which the edit may just have broken. Only pointers move here,
  // so edited stays valid: moving key 1 of times 1, 2, 3 to time 3 drops the old 3 and leaves 2,
  // 3.
  std::erase_if(keys_,
                [&](const auto &key) { return key.get() != edited && key->time == edited->time; });
  std::sort(keys_.begin(), keys_.end(),
            [](const auto &a, const auto &b) { return a->time < b->time; });
  changed();
  return *edited;
}

void Envelope::removeKey(std::size_t index) {
  if (index >= keys_.size())
    throw std::out_of_range("envelope key index out of range");
  keys_.erase(keys_.begin() + std::ptrdiff_t(index));
  changed();
}

std::optional<std::size_t> Envelope::indexOf(const Key &key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].get() == &key)
      return i;
  return std::nullopt;
}

std::optional<std::size_t> Envelope::findKey(double time) const {
  auto at = firstAtOrAfter(time);
  if (at == keys_.end() || (*at)->time != time)
    return std::nullopt;
  return std::size_t(at - keys_.begin());
}

void Envelope::setPre(Behavior behavior) {
  pre_ = behavior;
  changed();
}

void Envelope::setPost(Behavior behavior) {
  post_ = behavior;
  changed();
}

// The count rises first, so a hook that reads changeCount() sees the new number.
void Envelope::changed() {
  ++changeCount_;
  if (onChange_)
    onChange_();
}

} // namespace simhost
