/*
 * Writes an Envelope as a nested text block and reads such a block back from a list of lines. The
 * parser walks the lines once, gathers the keys, and fills the result's envelope only at the
 * closing brace, so a faulty block yields a problem and its line rather than a partial envelope.
 * Both directions share one layout of six numbers per key whose meaning depends on the key's
 * shape.
 */
#include "io/lws_envelope.h"

#include <cmath>

#include "io/lws_state_writer.h"
#include "io/lws_words.h"
#include "io/text_lines.h"

namespace simhost {

namespace {

// Exclusive upper bounds for the codes cast to KeyShape and Behavior: 0 to 5 pass, 6 is refused.
constexpr int kShapeCount = 6;
constexpr int kBehaviorCount = 6;

// Unused places are filled with zeros, so a key has six numbers whatever its shape. Must mirror
// setKeyParameters.
std::array<double, 6> keyParameters(const EnvelopeKey &key) {
  if (key.shape == KeyShape::Bezier2D)
    return {key.params[0], key.params[1], key.params[2], key.params[3], 0, 0};
  return {key.tension, key.continuity, key.bias, key.params[0], key.params[1], 0};
}

// key.shape must be set before the call, since it decides where the numbers go. The padding is
// dropped: the last two for Bezier2D, the last one otherwise.
void setKeyParameters(EnvelopeKey &key, const double (&p)[6]) {
  if (key.shape == KeyShape::Bezier2D) {
    key.params = {p[0], p[1], p[2], p[3]};
    return;
  }
  key.tension = p[0];
  key.continuity = p[1];
  key.bias = p[2];
  key.params = {p[3], p[4], 0, 0};
}

// Expects a trimmed line; a lone "{" does not count as an opening.
bool isBlockOpen(std::string_view trimmed) {
  return trimmed.size() >= 2 && trimmed[0] == '{' && trimmed[1] == ' ';
}

// "Key value time span p1 .. p6": all nine numbers, finite.
std::optional<EnvelopeKey> parseKey(const std::vector<std::string_view> &words,
                                    std::string &problem) {
  if (words.size() != 10) {
    problem = "a Key line holds " + std::to_string(words.size() - 1) + " numbers, 9 expected";
    return std::nullopt;
  }
  double numbers[9];
  for (int i = 0; i < 9; ++i) {
    std::optional<double> number = wordAsDouble(words[i + 1]);
    if (!number || !std::isfinite(*number)) {
      problem = "a Key line holds \"" + std::string(words[i + 1]) + "\" where a number belongs";
      return std::nullopt;
    }
    numbers[i] = *number;
  }
  double span = numbers[2];
  // Checked before the cast, so that 2.5, -1 or 6 never becomes a KeyShape.
  if (span != std::floor(span) || span < 0 || span >= kShapeCount) {
    problem = "unknown span type " + std::string(words[3]);
    return std::nullopt;
  }
  EnvelopeKey key;
  key.value = numbers[0];
  key.time = numbers[1];
  key.shape = KeyShape(int(span));
  const double params[6] = {numbers[3], numbers[4], numbers[5], numbers[6], numbers[7], numbers[8]};
  setKeyParameters(key, params);
  return key;
}

std::optional<Behavior> parseBehavior(std::string_view word) {
  std::optional<long long> code = wordAsInteger(word);
  if (!code || *code < 0 || *code >= kBehaviorCount)
    return std::nullopt;
  return Behavior(int(*code));
}

} // namespace

void writeEnvelopeBlock(AsciiStateWriter &writer, const Envelope &envelope) {
  writer.beginBlock("Envelope", false);
  long long count = static_cast<long long>(envelope.keyCount());
  writer.writeSigned(&count, 1);
  for (std::size_t i = 0; i < envelope.keyCount(); ++i) {
    const EnvelopeKey &key = envelope.key(i);
    writer.beginBlock("Key", true);
    const double place[2] = {key.value, key.time};
    writer.writeDoubles(place, 2);
    long long shape = static_cast<long long>(key.shape);
    writer.writeSigned(&shape, 1);
    // With value, time and shape, these six make the nine numbers parseKey demands.
    std::array<double, 6> params = keyParameters(key);
    writer.writeDoubles(params.data(), 6);
    writer.endBlock();
  }
  writer.beginBlock("Behaviors", true);
  const long long behaviors[2] = {static_cast<long long>(envelope.pre()),
                                  static_cast<long long>(envelope.post())};
  writer.writeSigned(behaviors, 2);
  writer.endBlock();
  writer.endBlock();
}

// The whole rest of the line must equal the name, so "{ Envelope 2" does not open "Envelope".
bool opensBlock(std::string_view line, const char *name) {
  std::string_view trimmed = trimmedLine(line);
  return isBlockOpen(trimmed) && trimmedLine(trimmed.substr(2)) == name;
}

// The line at index should open the block. For "{ A", "{ B", "}", "}" from 0 the depth runs 1, 2,
// 1, 0 and the result is 4; nullopt means the lines ran out first.
template <class Lines> std::optional<std::size_t> pastBlock(const Lines &lines, std::size_t index) {
  int depth = 0;
  for (std::size_t i = index; i < lines.size(); ++i) {
    std::string_view trimmed = trimmedLine(lines[i]);
    if (isBlockOpen(trimmed))
      ++depth;
    else if (trimmed == "}" && --depth == 0)
      return i + 1;
  }
  return std::nullopt;
}

// On success index moves just past the closing brace; on failure it stays put and problemLine
// tells where the fault lies.
template <class Lines> EnvelopeParse parseEnvelopeBlock(const Lines &lines, std::size_t &index) {
  EnvelopeParse result;
  auto fail = [&](std::size_t line, std::string problem) {
    result.problem = std::move(problem);
    result.problemLine = line;
    return result;
  };
  std::size_t start = index;
  if (start >= lines.size() || !opensBlock(lines[start], "Envelope"))
    return fail(start, "an envelope block (\"{ Envelope\") expected");
  Envelope envelope;
  std::vector<EnvelopeKey> keys;
  bool countSeen = false;
  for (std::size_t i = start + 1; i < lines.size();) {
    std::string_view trimmed = trimmedLine(lines[i]);
    std::vector<std::string_view> words = lineWords(trimmed);
    // This brace can only be the envelope's own, because nested blocks are skipped whole below.
    if (trimmed == "}") {
      index = i + 1;
      envelope.addKeys(keys);
      result.envelope = std::move(envelope);
      return result;
    }
    if (isBlockOpen(trimmed)) {
      std::optional<std::size_t> past = pastBlock(lines, i);
      // An unclosed inner block leaves the outer one unclosed too, so it is reported at the
      // envelope's first line.
      if (!past)
        break;
      i = *past;
      continue;
    }
    if (!words.empty() && words[0] == "Key") {
      std::string problem;
      std::optional<EnvelopeKey> key = parseKey(words, problem);
      if (!key)
        return fail(i, problem);
      keys.push_back(*key);
    } else if (!words.empty() && words[0] == "Behaviors") {
      std::optional<Behavior> pre = words.size() == 3 ? parseBehavior(words[1]) : std::nullopt;
      std::optional<Behavior> post = words.size() == 3 ? parseBehavior(words[2]) : std::nullopt;
      if (!pre || !post)
        return fail(i, "a Behaviors line needs two behaviour codes from 0 to 5");
      envelope.setPre(*pre);
      envelope.setPost(*post);
    } else if (!countSeen && words.size() == 1 && wordAsInteger(words[0])) {
      countSeen = true;
    }
    // Lines of no known kind are passed over without an error.
    ++i;
  }
  return fail(start, "the envelope block never ends");
}

// The template bodies live in this file, so another line container needs its own instantiations
// here to link.
template std::optional<std::size_t> pastBlock(const std::vector<std::string> &, std::size_t);
template std::optional<std::size_t> pastBlock(const TextLines &, std::size_t);
template EnvelopeParse parseEnvelopeBlock(const std::vector<std::string> &, std::size_t &);
template EnvelopeParse parseEnvelopeBlock(const TextLines &, std::size_t &);

} // namespace simhost
