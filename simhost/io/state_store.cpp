// The STATE encoding: a plug-in instance's saved block as a JSON array of typed items, in write
// order.
#include "io/state_store.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "scene/envelope_json.h"
#include "scene/texture_json.h"

namespace simhost {

namespace {

using nlohmann::json;

// An empty path stands for the root of the JSON text, so the message gets a readable name there
// instead of starting with a bare colon.
[[noreturn]] void fail(const std::string &where, const std::string &what) {
  throw std::runtime_error((where.empty() ? std::string("top level") : where) + ": " + what);
}

// A float widened to double prints (shortest form) as a number that reads
// back as that same double, so narrowing it again gives the float exactly.
json floatToJson(float value) {
  // The JSON library dumps a non-finite double as null, which floatFromJson would refuse, so these
  // values must leave as strings.
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value > 0 ? "inf" : "-inf";
  return double(value);
}

float floatFromJson(const json &value, const std::string &where) {
  if (value.is_string()) {
    const std::string &text = value.get_ref<const std::string &>();
    if (text == "nan")
      return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf" || text == "-inf")
      return text == "inf" ? HUGE_VALF : -HUGE_VALF;
    fail(where, "expected a number, \"nan\", \"inf\" or \"-inf\"");
  }
  if (!value.is_number())
    fail(where, "expected a number");
  double number = value.get<double>();
  // Tested before narrowing, because converting a double outside the float range is undefined.
  // 3.5e38 is refused here, while a value too small for a float, such as 1e-60, passes and becomes
  // zero.
  if (std::fabs(number) > double(FLT_MAX))
    fail(where, "number beyond the range of a 32-bit float");
  return float(number);
}

int intFromJson(const json &value, const std::string &where) {
  // True for the library's signed and unsigned integers alike, but not for 1.0, which it holds as
  // a floating-point number.
  if (!value.is_number_integer())
    fail(where, "expected an integer");
  // The parser keeps a number without a minus sign as unsigned and one with it as signed, so each
  // form needs only one bound tested: 2147483648 fails the first, -2147483649 the second.
  bool inRange = value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t(INT32_MAX)
                                            : value.get<std::int64_t>() >= INT32_MIN;
  if (!inRange)
    fail(where, "integer beyond 32 bits");
  return int(value.get<std::int64_t>());
}

// One number or a non-empty array of them.
template <class T, class Convert>
std::vector<T> valuesFromJson(const json &value, const std::string &where, Convert convert) {
  // A bare value becomes a list of one, so 5 and [5] read the same and the reader needs to handle
  // only vectors.
  if (!value.is_array())
    return {convert(value, where)};
  if (value.empty())
    fail(where, "expected at least one value");
  std::vector<T> values;
  values.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i)
    values.push_back(convert(value[i], where + "/" + std::to_string(i)));
  return values;
}

// The counterpart of valuesFromJson. Callers pass a count above zero; with zero this would give an
// empty array, which reading refuses.
template <class T, class Convert> json valuesToJson(const T *values, int count, Convert convert) {
  if (count == 1)
    return convert(values[0]);
  json list = json::array();
  for (int i = 0; i < count; ++i)
    list.push_back(convert(values[i]));
  return list;
}

// JSON texts are UTF-8; names from object files need not be, and a text cut
// to the plug-in's limit may end inside a character. Such texts are stored
// as their byte values so that they read back byte for byte.
json textToJson(const std::string &text) {
  // The dump is only a probe and its result is dropped: by default dump() throws type_error on
  // bytes that are not valid UTF-8, whereas building the json value does not check them.
  try {
    (void)json(text).dump();
    return text;
  } catch (const json::type_error &) {
    json bytes = json::array();
    // Going through unsigned char keeps the byte 0xE9 at 233; where char is signed it would
    // otherwise be stored as -23, outside the range textFromJson accepts.
    for (char byte : text)
      bytes.push_back(int(static_cast<unsigned char>(byte)));
    return bytes;
  }
}

std::string textFromJson(const json &value, const std::string &where) {
  if (value.is_string())
    return value.get<std::string>();
  if (!value.is_array())
    fail(where, "expected a string or an array of byte values");
  std::string text;
  // An empty array passes through and gives the empty text, unlike an empty list of ints or
  // floats, which is an error.
  for (std::size_t i = 0; i < value.size(); ++i) {
    const json &byte = value[i];
    if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255)
      fail(where + "/" + std::to_string(i), "expected a byte value from 0 to 255");
    text.push_back(char(byte.get<unsigned>()));
  }
  return text;
}

// Indexed by StateReader's Kind and by the index of its Item variant, so the names must keep the
// order of both. Any other index gives "unknown".
const char *kindName(std::size_t kind) {
  static const char *const names[] = {"int", "float", "text", "envelope", "texture"};
  return kind < 5 ? names[kind] : "unknown";
}

std::string withArticle(std::size_t kind) {
  std::string name = kindName(kind);
  return (name[0] == 'i' || name[0] == 'e' || name[0] == 'u' ? "an " : "a ") + name;
}

// The C callbacks put into the record. Each gets back the pointer stored in writeData, so the cast
// is right only while that member holds a StateWriter.
void writeI4(void *data, const int *values, int count) {
  static_cast<StateWriter *>(data)->writeInts(values, count);
}
void writeFP(void *data, const float *values, int count) {
  static_cast<StateWriter *>(data)->writeFloats(values, count);
}
void writeStr(void *data, const char *text) {
  static_cast<StateWriter *>(data)->writeText(text);
}
// The reading counterparts, where data is the StateReader stored in readData. The result goes back
// to the plug-in unchanged: 0, or -1 for a text, when nothing was read.
int readI4(void *data, int *values, int count) {
  return static_cast<StateReader *>(data)->readInts(values, count);
}
int readFP(void *data, float *values, int count) {
  return static_cast<StateReader *>(data)->readFloats(values, count);
}
int readStr(void *data, char *buffer, int max) {
  return static_cast<StateReader *>(data)->readText(buffer, max);
}

} // namespace

// ------------------------------------------------------------------ writer

// The records serve the members a plug-in block uses; the others stay null.
// Instance blocks live in scene files, which the host reads and writes as
// text.
StateWriter::StateWriter()
    : record_{.ioMode = LWIO_SCENE,
              .writeData = this,
              .writeI4 = writeI4,
              .writeFP = writeFP,
              .writeStr = writeStr},
      items_(json::array()) {}

// The callback's address serves as the type tag: writeI4 is local to this source file and only
// StateWriter's constructor puts it in a record. The test has to come before the cast, since
// writeData of a foreign record may point to anything.
StateWriter *StateWriter::of(const LWSaveState *state) {
  if (!state || state->writeI4 != writeI4 || !state->writeData)
    return nullptr;
  return static_cast<StateWriter *>(state->writeData);
}

// A call with no values writes no item: there is nothing to read back.
void StateWriter::writeInts(const int *values, int count) {
  if (values && count > 0)
    items_.push_back({{"i", valuesToJson(values, count, [](int v) { return json(v); })}});
}

void StateWriter::writeFloats(const float *values, int count) {
  if (values && count > 0)
    items_.push_back({{"f", valuesToJson(values, count, floatToJson)}});
}

// A null text is written as the empty text, which is what it reads as.
void StateWriter::writeText(const char *text) {
  items_.push_back({{"s", textToJson(text ? text : "")}});
}

// The record has no callback for envelopes or textures; code that holds only the record reaches
// these two methods through of().
void StateWriter::writeEnvelope(const Envelope &envelope) {
  items_.push_back({{"envelope", envelopeToJson(envelope)}});
}

void StateWriter::writeTexture(const Texture &texture) {
  items_.push_back({{"texture", textureToJson(texture)}});
}

// ------------------------------------------------------------------ reader

StateReader::StateReader(const json &state, std::string where)
    : record_{.ioMode = LWIO_SCENE,
              .readData = this,
              .readI4 = readI4,
              .readFP = readFP,
              .readStr = readStr},
      where_(std::move(where)) {
  // The message uses the member where_, because the parameter has already been moved from.
  if (!state.is_array())
    fail(where_, "expected an array of state items");
  items_.reserve(state.size());
  for (std::size_t i = 0; i < state.size(); ++i) {
    const json &item = state[i];
    std::string place = placeOf(i);
    if (!item.is_object() || item.size() != 1)
      fail(place, "expected an object with one of \"i\", \"f\", \"s\", \"envelope\", \"texture\"");
    auto member = item.begin();
    const std::string &key = member.key();
    const json &value = member.value();
    std::string inner = place + "/" + key;
    // The type passed to emplace_back picks the variant alternative, and with it the index that
    // next() compares. {"i": 5} at index 0 is parsed under the path where_ + "/0/i" and stored as
    // a vector holding 5.
    if (key == "i")
      items_.emplace_back(valuesFromJson<int>(value, inner, intFromJson));
    else if (key == "f")
      items_.emplace_back(valuesFromJson<float>(value, inner, floatFromJson));
    else if (key == "s")
      items_.emplace_back(textFromJson(value, inner));
    else if (key == "envelope")
      items_.emplace_back(envelopeFromJson(value, inner));
    else if (key == "texture")
      items_.emplace_back(textureFromJson(value, inner));
    else
      fail(place, "unknown item key \"" + key + "\"");
  }
}

StateReader *StateReader::of(const LWLoadState *state) {
  if (!state || state->readI4 != readI4 || !state->readData)
    return nullptr;
  return static_cast<StateReader *>(state->readData);
}

std::string StateReader::placeOf(std::size_t index) const {
  return where_ + "/" + std::to_string(index);
}

// The count goes on after the list is full, so failed() and problemCount() stay exact: 150 failed
// reads keep the first 100 messages and count 150.
void StateReader::note(const std::string &problem) {
  if (problems_.size() < kProblemsKept)
    problems_.push_back(problem);
  ++problemCount_;
}

// Does not move next_. The caller does that once its own checks have passed, which is how a
// refused item stays in place for the next read.
StateReader::Item *StateReader::next(Kind kind) {
  if (atEnd()) {
    note(placeOf(next_) + ": no " + kindName(kind) + " item left, the data ends");
    return nullptr;
  }
  Item &item = items_[next_];
  // Works because Kind lists its values in the order of Item's alternatives; a new kind must go to
  // the same place in both.
  if (item.index() != std::size_t(kind)) {
    note(placeOf(next_) + ": expected " + withArticle(kind) + " item, found " +
         withArticle(item.index()));
    return nullptr;
  }
  return &item;
}

int StateReader::readInts(int *values, int count) {
  // A null buffer or a count of zero or less answers 0 without looking at an item or noting a
  // problem.
  Item *item = values && count > 0 ? next(Ints) : nullptr;
  if (!item)
    return 0;
  const auto &stored = std::get<std::vector<int>>(*item);
  // No partial reads: asking for 2 values of a stored [1, 2, 3] copies nothing and leaves all
  // three for a later call with count 3.
  if (stored.size() != std::size_t(count)) {
    note(placeOf(next_) + ": holds " + std::to_string(stored.size()) + " ints, " +
         std::to_string(count) + " asked for");
    return 0;
  }
  std::memcpy(values, stored.data(), stored.size() * sizeof(int));
  ++next_;
  return count;
}

int StateReader::readFloats(float *values, int count) {
  Item *item = values && count > 0 ? next(Floats) : nullptr;
  if (!item)
    return 0;
  const auto &stored = std::get<std::vector<float>>(*item);
  if (stored.size() != std::size_t(count)) {
    note(placeOf(next_) + ": holds " + std::to_string(stored.size()) + " floats, " +
         std::to_string(count) + " asked for");
    return 0;
  }
  std::memcpy(values, stored.data(), stored.size() * sizeof(float));
  ++next_;
  return count;
}

// Texts are C texts: an embedded NUL ends them.
int StateReader::readText(char *buffer, int max) {
  // A max of 0 is allowed; it stores just the NUL and still uses up the item.
  Item *item = buffer && max >= 0 ? next(Text) : nullptr;
  if (!item)
    return -1;
  const std::string &text = std::get<std::string>(*item);
  // With max 3, "hello" is stored as "hel" and 3 is answered. The rest cannot be read later, since
  // the item counts as taken.
  std::size_t length = std::min(std::strlen(text.c_str()), std::size_t(max));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  ++next_;
  return int(length);
}

// The pointer leads into items_, which is filled only in the constructor, so it stays valid
// through later reads until the reader is destroyed.
const Envelope *StateReader::readEnvelope() {
  Item *item = next(EnvelopeItem);
  if (!item)
    return nullptr;
  ++next_;
  return &std::get<Envelope>(*item);
}

const Texture *StateReader::readTexture() {
  Item *item = next(TextureItem);
  if (!item)
    return nullptr;
  ++next_;
  return &std::get<Texture>(*item);
}

} // namespace simhost
