/*
 * Serves a plug-in's load calls from the lines of one ASCII block. The callbacks in the
 * LWLoadState record cast their data pointer back to the reader and forward to its members, where
 * integers of different widths share one signed and one unsigned parser. One cursor, made of
 * line_, column_ and entered_, serves the reads and the block search alike, while open_ records
 * the nesting that findBlock adds to and endBlock takes from. The constructor checks the brace
 * structure before a read can run; later failures are answered by the return value, many with a
 * note in problems_.
 */
#include "io/lws_state_reader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "io/lws_envelope.h"
#include "io/lws_texture.h"
#include "io/lws_words.h"

namespace simhost {

namespace {

AsciiStateReader *self(void *data) {
  return static_cast<AsciiStateReader *>(data);
}

bool blank(char c) {
  return c == ' ' || c == '\t';
}

bool opensAnyBlock(std::string_view line) {
  std::string_view trimmed = trimmedLine(line);
  return trimmed.size() >= 2 && trimmed[0] == '{' && trimmed[1] == ' ';
}

// Reads wide and narrows after the range test, so a value outside T is not cut down to fit: of "12
// 300", a readI1 for two values takes 12, answers 1 and leaves 300. Slots past the answer stay
// untouched.
template <class T> int signedInto(void *data, T *values, int count, long long min, long long max) {
  if (!values || count <= 0)
    return 0;
  std::vector<long long> wide(std::size_t(count), 0);
  int read = self(data)->readSigned(wide.data(), count, min, max);
  for (int i = 0; i < read; ++i)
    values[i] = T(wide[std::size_t(i)]);
  return read;
}

template <class T> int unsignedInto(void *data, T *values, int count) {
  if (!values || count <= 0)
    return 0;
  std::vector<unsigned long long> wide(std::size_t(count), 0);
  // Two hex digits per byte bound the value to T's width: at most "ff" for one byte, "ffff" for
  // two.
  int read = self(data)->readUnsigned(wide.data(), count, int(2 * sizeof(T)));
  for (int i = 0; i < read; ++i)
    values[i] = T(wide[std::size_t(i)]);
  return read;
}

int readRaw(void *data, char *bytes, int length) {
  return self(data)->readBytes(bytes, length);
}
int readI1(void *data, char *values, int count) {
  return signedInto(data, values, count, SCHAR_MIN, SCHAR_MAX);
}
int readI2(void *data, short *values, int count) {
  return signedInto(data, values, count, SHRT_MIN, SHRT_MAX);
}
int readI4(void *data, int *values, int count) {
  return signedInto(data, values, count, INT_MIN, INT_MAX);
}
int readU1(void *data, unsigned char *values, int count) {
  return unsignedInto(data, values, count);
}
int readU2(void *data, unsigned short *values, int count) {
  return unsignedInto(data, values, count);
}
int readU4(void *data, unsigned int *values, int count) {
  return unsignedInto(data, values, count);
}
int readFP(void *data, float *values, int count) {
  return values && count > 0 ? self(data)->readFloats(values, count) : 0;
}
int readDP(void *data, double *values, int count) {
  return values && count > 0 ? self(data)->readDoubles(values, count) : 0;
}
int readStr(void *data, char *buffer, int max) {
  return self(data)->readText(buffer, max);
}
LWID readID(void *data, const LWBlockIdent *ids) {
  return self(data)->findBlock(ids, false);
}
LWID findBlk(void *data, const LWBlockIdent *ids) {
  return self(data)->findBlock(ids, true);
}
void endBlk(void *data) {
  self(data)->endBlock();
}
int depthOf(void *data) {
  return self(data)->depth();
}

LWID idOfToken(const LWBlockIdent *ids, std::string_view token) {
  for (const LWBlockIdent *id = ids; id && id->id; ++id)
    if (id->token && token == id->token)
      return id->id;
  return 0;
}

// The envelope or texture block opening at line i, parsed: answers the line
// past it, or i when no such block opens there.
std::size_t pastHostBlock(const std::vector<std::string> &lines, std::size_t i) {
  std::size_t at = i;
  if (opensBlock(lines[i], "Envelope")) {
    EnvelopeParse parse = parseEnvelopeBlock(lines, at);
    if (!parse.envelope)
      throw AsciiStateError(parse.problemLine, parse.problem);
  } else if (opensBlock(lines[i], "Texture")) {
    TextureParse parse = parseTextureBlock(lines, at);
    if (!parse.texture)
      throw AsciiStateError(parse.problemLine, parse.problem);
  }
  return at;
}

// Blocks nest, close in order and parse where the host's own data lives.
// One pass: a host block is parsed where it opens, and what it holds is its
// own (its parse passes over the blocks inside it), so no line is parsed
// again for each block around it.
void checkStructure(const std::vector<std::string> &lines) {
  std::vector<std::size_t> openers;
  std::size_t parsedUntil = 0; // the lines before it belong to a parsed block
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (unsigned char byte : lines[i])
      if (byte < 32 && byte != '\t')
        throw AsciiStateError(i, "a control character (byte " + std::to_string(int(byte)) +
                                     ") where only text belongs");
    if (i >= parsedUntil)
      parsedUntil = pastHostBlock(lines, i);
    std::string_view trimmed = trimmedLine(lines[i]);
    if (opensAnyBlock(trimmed))
      openers.push_back(i);
    else if (trimmed == "}") {
      if (openers.empty())
        throw AsciiStateError(i, "a \"}\" closes no block");
      openers.pop_back();
    }
  }
  // The innermost unclosed opener is the one reported.
  if (!openers.empty())
    throw AsciiStateError(openers.back(), "the block opened here never ends");
}

} // namespace

// The record stores a pointer to this reader, so a copy's record would still lead to the original;
// that is why copying is disabled.
AsciiStateReader::AsciiStateReader(std::vector<std::string> lines)
    : record_{.ioMode = LWIO_ASCII,
              .readData = this,
              .read = readRaw,
              .readI1 = readI1,
              .readI2 = readI2,
              .readI4 = readI4,
              .readU1 = readU1,
              .readU2 = readU2,
              .readU4 = readU4,
              .readFP = readFP,
              .readStr = readStr,
              .readID = readID,
              .findBlk = findBlk,
              .endBlk = endBlk,
              .depth = depthOf,
              .readDP = readDP},
      lines_(std::move(lines)) {
  checkStructure(lines_);
}

// The callback readI4 is local to this source, so its address in a record marks the record as one
// of this reader's.
AsciiStateReader *AsciiStateReader::of(const LWLoadState *state) {
  if (!state || state->readI4 != readI4 || !state->readData)
    return nullptr;
  return static_cast<AsciiStateReader *>(state->readData);
}

// The text counts lines from 1, though line_ counts from 0. Once kProblemsKept is reached, later
// problems are dropped and the first ones stay.
void AsciiStateReader::note(const std::string &problem) {
  if (problems_.size() < kProblemsKept)
    problems_.push_back("line " + std::to_string(line_ + 1) + ": " + problem);
}

bool AsciiStateReader::insideBlock() const {
  for (bool leaf : open_)
    if (!leaf)
      return true;
  return false;
}

// Outside a braced block a "}" is not an end; findBlock passes over it there. A leaf has no "}" of
// its own, so it does not count as being inside one.
bool AsciiStateReader::atBlockEnd(std::size_t line) const {
  return line >= lines_.size() || (insideBlock() && trimmedLine(lines_[line]) == "}");
}

bool AsciiStateReader::lineUsedUp() const {
  const std::string &text = lines_[line_];
  for (std::size_t i = column_; i < text.size(); ++i)
    if (!blank(text[i]))
      return false;
  return true;
}

void AsciiStateReader::leaveLine() {
  ++line_;
  column_ = 0;
  entered_ = false;
}

// A leaf block is its one line: reads within it never leave it.
bool AsciiStateReader::enterLine() {
  // entered_ tells a line not yet looked at from one that is used up. Without it a blank line
  // would be skipped; with it the line serves one read, so readBytes can answer 0 for an empty
  // line. After "1 2" is read in full, the cursor stays at its end and only the next call moves
  // on.
  if (entered_ && line_ < lines_.size() && lineUsedUp()) {
    if (leafOpen())
      return false;
    leaveLine();
  }
  if (atBlockEnd(line_))
    return false;
  entered_ = true;
  return true;
}

bool AsciiStateReader::atEnd() {
  return line_ >= lines_.size() || (entered_ && lineUsedUp() && line_ + 1 >= lines_.size());
}

std::string_view AsciiStateReader::peekWord() const {
  std::string_view text = lines_[line_];
  std::size_t start = column_;
  while (start < text.size() && blank(text[start]))
    ++start;
  std::size_t end = start;
  while (end < text.size() && !blank(text[end]))
    ++end;
  return text.substr(start, end - start);
}

// Finds the column by pointer distance, so word must be a view into the current line, not a copy.
void AsciiStateReader::takeWord(std::string_view word) {
  column_ = std::size_t(word.data() + word.size() - lines_[line_].data());
}

// Takes the rest of the line as it stands, leading blanks included, up to length. The bytes get no
// terminating NUL, so the caller has to go by the count returned.
int AsciiStateReader::readBytes(char *bytes, int length) {
  if (!bytes || length < 0)
    return -1;
  if (!enterLine())
    return -1;
  const std::string &text = lines_[line_];
  std::size_t count = std::min(text.size() - column_, std::size_t(length));
  std::memcpy(bytes, text.data() + column_, count);
  column_ += count;
  return int(count);
}

int AsciiStateReader::readSigned(long long *values, int count, long long min, long long max) {
  if (!enterLine())
    return 0;
  int read = 0;
  for (; read < count; ++read) {
    // A word that fails the test is not taken. From "4 5 x" a read for three values gives 2, and
    // the cursor stays before x.
    std::string_view word = peekWord();
    std::optional<long long> value = wordAsInteger(word);
    if (word.empty() || !value || *value < min || *value > max)
      break;
    values[read] = *value;
    takeWord(word);
  }
  if (read == 0)
    note("no integer here");
  return read;
}

int AsciiStateReader::readUnsigned(unsigned long long *values, int count, int digits) {
  if (!enterLine())
    return 0;
  int read = 0;
  for (; read < count; ++read) {
    std::string_view word = peekWord();
    std::optional<unsigned long long> value = wordAsHex(word);
    if (!value || word.size() > std::size_t(digits))
      break;
    values[read] = *value;
    takeWord(word);
  }
  if (read == 0)
    note("no hex value here");
  return read;
}

// strtof reads the printed float straight to its bits; through a double it
// could round twice. A value beyond the float range is not a float.
int AsciiStateReader::readFloats(float *values, int count) {
  if (!enterLine())
    return 0;
  int read = 0;
  for (; read < count; ++read) {
    std::string word(peekWord());
    if (word.empty() || word.size() > 64)
      break;
    char *end = nullptr;
    errno = 0;
    float value = std::strtof(word.c_str(), &end);
    // ERANGE can also be set for values too small, and those are kept; only overflow is refused.
    // So "1e39" is not read, while a written "inf" is, since it sets no error.
    bool overflow = errno == ERANGE && std::isinf(value);
    if (end != word.c_str() + word.size() || overflow)
      break;
    values[read] = value;
    // The word is looked up again because takeWord needs a view into the line, and the local
    // string is a copy made for strtof's terminating NUL.
    takeWord(peekWord());
  }
  if (read == 0)
    note("no float here");
  return read;
}

int AsciiStateReader::readDoubles(double *values, int count) {
  if (!enterLine())
    return 0;
  int read = 0;
  for (; read < count; ++read) {
    std::string_view word = peekWord();
    std::optional<double> value = wordAsDouble(word);
    if (!value)
      break;
    values[read] = *value;
    takeWord(word);
  }
  if (read == 0)
    note("no number here");
  return read;
}

int AsciiStateReader::readText(char *buffer, int max) {
  if (!buffer || max <= 0 || !enterLine())
    return -1;
  const std::string &text = lines_[line_];
  std::size_t start = column_;
  while (start < text.size() && blank(text[start]))
    ++start;
  // The opener would otherwise be taken whole as text, and the block's "}" would be left without
  // it.
  if (column_ == 0 && opensAnyBlock(text)) {
    note("a block where a text belongs");
    return -1;
  }
  std::string_view value;
  // Of `"a b" 5` this gives a b and leaves 5 for the next read. Without a closing quote the text
  // runs to the line's end.
  if (start < text.size() && text[start] == '"') {
    std::size_t close = text.find('"', start + 1);
    std::size_t end = close == std::string::npos ? text.size() : close;
    value = std::string_view(text).substr(start + 1, end - start - 1);
    column_ = close == std::string::npos ? text.size() : close + 1;
  } else {
    value = trimmedLine(std::string_view(text).substr(start));
    column_ = text.size();
  }
  // The cursor has already passed the whole text, so what does not fit is lost: with max 4, hello
  // gives hel and the answer is 3.
  std::size_t length = std::min(value.size(), std::size_t(max - 1));
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return int(length);
}

LWID AsciiStateReader::findBlock(const LWBlockIdent *ids, bool readAhead) {
  // A leaf holds no blocks, so a search closes it first. A line already started is given up next,
  // along with any values left on it.
  if (leafOpen())
    endBlock();
  if (entered_)
    leaveLine();
  while (!atBlockEnd(line_)) {
    std::string_view trimmed = trimmedLine(lines_[line_]);
    if (trimmed == "}") { // closes nothing the reader opened
      leaveLine();
      continue;
    }
    bool opener = opensAnyBlock(trimmed);
    std::string_view token = opener ? trimmedLine(trimmed.substr(2)) : firstWord(trimmed);
    // A braced block is entered on the line after its opener. A leaf stays on its own line, with
    // the cursor just behind the token so that its values can be read.
    if (LWID id = idOfToken(ids, token)) {
      if (opener) {
        leaveLine();
      } else {
        entered_ = true;
        column_ = std::size_t(token.data() + token.size() - lines_[line_].data());
      }
      open_.push_back(!opener);
      return id;
    }
    if (!readAhead)
      return 0;
    if (opener) {
      // Jumps over the whole unknown block, so a token nested in it is not mistaken for one at
      // this level.
      std::optional<std::size_t> past = pastBlock(lines_, line_);
      line_ = past ? *past : lines_.size();
      column_ = 0;
    } else {
      leaveLine();
    }
  }
  return 0;
}

// Skips what is left of the block and its closing "}".
void AsciiStateReader::endBlock() {
  if (open_.empty())
    return;
  bool leaf = open_.back();
  open_.pop_back();
  if (leaf) {
    if (line_ < lines_.size())
      leaveLine();
    return;
  }
  // A started line is not the block's own "}", as enterLine stops before that, so leaving it
  // cannot skip the closer.
  if (entered_)
    leaveLine();
  int depth = 0;
  for (; line_ < lines_.size(); leaveLine()) {
    std::string_view trimmed = trimmedLine(lines_[line_]);
    // Nested openers raise depth and their "}" lower it. After one nested block has opened, the
    // first "}" takes depth from 1 to 0 and the second, met at 0, ends the search.
    if (opensAnyBlock(trimmed))
      ++depth;
    else if (trimmed == "}" && depth-- == 0) {
      leaveLine();
      return;
    }
  }
}

// A block has to begin a line: values left on the current line make column_ nonzero and the read
// fails. The parser moves a local index, so a failed parse leaves line_ on the block's first line.
std::optional<Envelope> AsciiStateReader::readEnvelope() {
  if (!enterLine() || column_ != 0) {
    note("no envelope block here");
    return std::nullopt;
  }
  std::size_t at = line_;
  EnvelopeParse parse = parseEnvelopeBlock(lines_, at);
  if (!parse.envelope) {
    note(parse.problem);
    return std::nullopt;
  }
  line_ = at;
  column_ = 0;
  entered_ = false;
  return parse.envelope;
}

std::optional<Texture> AsciiStateReader::readTexture() {
  if (!enterLine() || column_ != 0) {
    note("no texture block here");
    return std::nullopt;
  }
  std::size_t at = line_;
  TextureParse parse = parseTextureBlock(lines_, at);
  if (!parse.texture) {
    note(parse.problem);
    return std::nullopt;
  }
  // As in readEnvelope, the cursor goes to the line after the block with entered_ cleared, so that
  // line counts as not yet started.
  line_ = at;
  column_ = 0;
  entered_ = false;
  return parse.texture;
}

} // namespace simhost
