// The STATE encoding: a plug-in instance's saved block as a JSON array of
// typed items, in write order.
//
//   {"i": 5}  or {"i": [1, 2]}        ints of one writeI4 call
//   {"f": 0.5} or {"f": [x, y, z]}    floats of one writeFP call, printed so
//                                     that they read back as the same 32-bit
//                                     float; "nan", "inf", "-inf" stand for
//                                     the values JSON has no number for
//   {"s": "text"}                     one writeStr call; a text that is not
//                                     UTF-8 is stored as its byte values,
//                                     {"s": [99, 97, 102, 233]}
//   {"envelope": ENVELOPE}            an envelope saved by the envelope service
//   {"texture": TEXTURE}              a texture saved by the texture service
//
// StateWriter builds such an array behind an LWSaveState; StateReader serves
// one behind an LWLoadState. A read takes exactly one item, and only when the
// item is of the kind and holds the number of values asked for; otherwise it
// reads nothing, answers 0 (texts: -1), leaves the item in place for the
// next read and notes the problem, so a reader never runs past the end of the
// data or past an item of another kind.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "host/host_services.h"
#include "scene/envelope.h"
#include "scene/texture.h"

namespace simhost {

class StateWriter {
public:
  StateWriter();
  StateWriter(const StateWriter &) = delete;
  StateWriter &operator=(const StateWriter &) = delete;

  // Valid as long as this writer lives.
  const LWSaveState *saveState() const { return &record_; }
  // The writer behind a record, or null when the record is not a StateWriter's.
  static StateWriter *of(const LWSaveState *state);

  void writeInts(const int *values, int count);
  void writeFloats(const float *values, int count);
  void writeText(const char *text);
  void writeEnvelope(const Envelope &envelope);
  void writeTexture(const Texture &texture);

  // The items written so far.
  const nlohmann::json &items() const { return items_; }

private:
  LWSaveState record_;
  nlohmann::json items_;
};

class StateReader {
public:
  // Checks the whole array first. Throws std::runtime_error naming the JSON
  // pointer (where + "/index...") of the first malformed part: a state that is
  // not an array, an item that is not an object with exactly one of the keys
  // above, a value of the wrong JSON type, an int outside 32 bits, a float
  // beyond the 32-bit range, an empty list of values, or a malformed
  // envelope or texture.
  explicit StateReader(const nlohmann::json &state, std::string where = "");
  StateReader(const StateReader &) = delete;
  StateReader &operator=(const StateReader &) = delete;

  // Valid as long as this reader lives.
  const LWLoadState *loadState() const { return &record_; }
  // The reader behind a record, or null when the record is not a StateReader's.
  static StateReader *of(const LWLoadState *state);

  // Each answers the number of values read: count, or 0 when nothing was read.
  int readInts(int *values, int count);
  int readFloats(float *values, int count);
  // Copies at most max characters and a NUL into buffer (which holds max + 1);
  // answers the characters stored, or -1 when nothing was read.
  int readText(char *buffer, int max);
  // The next item's envelope or texture, or null when nothing was read.
  const Envelope *readEnvelope();
  const Texture *readTexture();

  std::size_t size() const { return items_.size(); }
  // Index of the next item to read.
  std::size_t position() const { return next_; }
  bool atEnd() const { return next_ >= items_.size(); }

  // Why reads answered nothing, in order; at most kProblemsKept are kept.
  static constexpr std::size_t kProblemsKept = 100;
  const std::vector<std::string> &problems() const { return problems_; }
  std::size_t problemCount() const { return problemCount_; }
  bool failed() const { return problemCount_ > 0; }

private:
  enum Kind { Ints, Floats, Text, EnvelopeItem, TextureItem };
  using Item = std::variant<std::vector<int>, std::vector<float>, std::string, Envelope, Texture>;

  // The next item when it is of that kind, else null (and the problem noted).
  Item *next(Kind kind);
  void note(const std::string &problem);
  std::string placeOf(std::size_t index) const;

  LWLoadState record_;
  std::vector<Item> items_;
  std::size_t next_ = 0;
  std::string where_;
  std::vector<std::string> problems_;
  std::size_t problemCount_ = 0;
};

} // namespace simhost
