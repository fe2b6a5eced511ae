/*
 * Turns a plug-in's save calls into the lines of one ASCII block. The callbacks in the LWSaveState
 * record cast their data pointer back to the writer; numbers are formatted into one line per call,
 * and put() sends that line to text_ or, while a leaf block is open, to leafLine_. open_ holds the
 * nesting, which sets the indentation and tells endBlock how to close. Text the format cannot hold
 * is left out and reported in problems_ rather than thrown.
 */
#include "io/lws_state_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "io/lws_envelope.h"
#include "io/lws_texture.h"
#include "io/lws_words.h"

namespace simhost {

namespace {

AsciiStateWriter *self(void *data) {
  return static_cast<AsciiStateWriter *>(data);
}

// A null or empty array writes nothing, so no blank line appears for it.
template <class T> void signedValues(void *data, const T *values, int count) {
  if (!values || count <= 0)
    return;
  std::vector<long long> wide(values, values + count);
  self(data)->writeSigned(wide.data(), count);
}

template <class T> void unsignedValues(void *data, const T *values, int count) {
  if (!values || count <= 0)
    return;
  std::vector<unsigned long long> wide(values, values + count);
  // Two digits per byte, the same width the reader allows for the type: a one-byte 10 is written
  // "0a".
  self(data)->writeUnsigned(wide.data(), count, int(2 * sizeof(T)));
}

// write() takes its bytes as a NUL-terminated text; the length is not used,
// as in the host.
void writeRaw(void *data, const char *bytes, int) {
  self(data)->writeLine(bytes ? bytes : "");
}
void writeI1(void *data, const char *values, int count) {
  if (!values || count <= 0)
    return;
  std::vector<long long> wide;
  // Plain char is unsigned on some platforms; the cast makes the byte 0xff come out as -1 on all
  // of them, within the range the reader's readI1 accepts.
  for (int i = 0; i < count; ++i)
    wide.push_back(static_cast<signed char>(values[i]));
  self(data)->writeSigned(wide.data(), count);
}
void writeI2(void *data, const short *values, int count) {
  signedValues(data, values, count);
}
void writeI4(void *data, const int *values, int count) {
  signedValues(data, values, count);
}
void writeU1(void *data, const unsigned char *values, int count) {
  unsignedValues(data, values, count);
}
void writeU2(void *data, const unsigned short *values, int count) {
  unsignedValues(data, values, count);
}
void writeU4(void *data, const unsigned int *values, int count) {
  unsignedValues(data, values, count);
}
void writeFP(void *data, const float *values, int count) {
  if (values && count > 0)
    self(data)->writeFloats(values, count);
}
void writeDP(void *data, const double *values, int count) {
  if (values && count > 0)
    self(data)->writeDoubles(values, count);
}
void writeStr(void *data, const char *text) {
  // A null text still writes a quoted empty one, so the matching readStr finds a line to take.
  self(data)->writeText(text ? text : "");
}
void writeID(void *data, const LWBlockIdent *id) {
  if (id && id->token)
    self(data)->writeLine(id->token);
}
void beginBlk(void *data, const LWBlockIdent *id, int leaf) {
  self(data)->beginBlock(id && id->token ? id->token : "", leaf != 0);
}
void endBlk(void *data) {
  self(data)->endBlock();
}
int depthOf(void *data) {
  return self(data)->depth();
}

// What in a text a scene file cannot carry, or null.
const char *uncarried(const std::string &text) {
  // The reader ends a quoted text at the next double quote, so one inside would cut it short.
  if (text.find('"') != std::string::npos)
    return "a double quote";
  return whatBreaksTheLine(text);
}

// C libraries differ in how they spell nan and infinity, so the words are fixed here. The longest
// %.17g result, such as -1.2345678901234567e-308, has 24 characters and fits the buffer.
std::string printed(const char *format, double value) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value > 0 ? "inf" : "-inf";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Appended word by word: GCC 12 at -O3 warns falsely (-Wrestrict) inside
// `line += (i ? " " : "") + word`.
void appendWord(std::string &line, const std::string &word) {
  if (!line.empty())
    line += ' ';
  line += word;
}

} // namespace

// Nine significant digits tell every float apart, seventeen every double.
std::string asciiFloat(float value) {
  // 0.1f comes out as 0.100000001, which strtof turns back into the same float.
  return printed("%.9g", value);
}

std::string asciiDouble(double value) {
  return printed("%.17g", value);
}

// The record keeps a pointer to this writer, so it must not be used once the writer is gone.
AsciiStateWriter::AsciiStateWriter()
    : record_{.ioMode = LWIO_ASCII,
              .writeData = this,
              .write = writeRaw,
              .writeI1 = writeI1,
              .writeI2 = writeI2,
              .writeI4 = writeI4,
              .writeU1 = writeU1,
              .writeU2 = writeU2,
              .writeU4 = writeU4,
              .writeFP = writeFP,
              .writeStr = writeStr,
              .writeID = writeID,
              .beginBlk = beginBlk,
              .endBlk = endBlk,
              .depth = depthOf,
              .writeDP = writeDP} {}

AsciiStateWriter *AsciiStateWriter::of(const LWSaveState *state) {
  // The callback writeI4 is local to this source, so finding it in a record shows that writeData
  // points at an AsciiStateWriter.
  if (!state || state->writeI4 != writeI4 || !state->writeData)
    return nullptr;
  return static_cast<AsciiStateWriter *>(state->writeData);
}

std::string AsciiStateWriter::indent() const {
  return std::string(2 * open_.size(), ' ');
}

bool AsciiStateWriter::carries(const std::string &text, const char *what) {
  const char *problem = uncarried(text);
  if (!problem)
    return true;
  problems_.push_back(std::string(what) + " \"" + text + "\" holds " + problem +
                      ", which a scene file cannot carry");
  return false;
}

// Inside a leaf block a value joins the block's line; elsewhere it is a line.
void AsciiStateWriter::put(const std::string &value) {
  if (!open_.empty() && open_.back())
    leafLine_ += " " + value;
  else
    text_ += indent() + value + "\n";
}

// A raw line stands as written: plug-ins that write their own text format
// with it expect to read it back as they wrote it. [unsure] whether the host
// indents it inside a block; it does not here.
void AsciiStateWriter::writeLine(const char *text) {
  std::string line = text;
  if (!carries(line, "the line"))
    return;
  if (!open_.empty() && open_.back())
    leafLine_ += " " + line;
  else
    text_ += line + "\n";
}

void AsciiStateWriter::writeSigned(const long long *values, int count) {
  std::string line;
  for (int i = 0; i < count; ++i)
    appendWord(line, std::to_string(values[i]));
  put(line);
}

void AsciiStateWriter::writeUnsigned(const unsigned long long *values, int count, int digits) {
  std::string line;
  char buffer[24];
  for (int i = 0; i < count; ++i) {
    // digits is a minimum width that pads with zeros and does not cut: 255 at width 4 gives 00ff.
    // Sixteen digits, the most a 64-bit value needs, fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%0*llx", digits, values[i]);
    appendWord(line, buffer);
  }
  put(line);
}

void AsciiStateWriter::writeFloats(const float *values, int count) {
  std::string line;
  for (int i = 0; i < count; ++i)
    appendWord(line, asciiFloat(values[i]));
  put(line);
}

void AsciiStateWriter::writeDoubles(const double *values, int count) {
  std::string line;
  for (int i = 0; i < count; ++i)
    appendWord(line, asciiDouble(values[i]));
  put(line);
}

void AsciiStateWriter::writeText(const char *text) {
  std::string value = text;
  // The quotes keep leading and trailing blanks, which the reader trims from unquoted text. A
  // refused text writes no line at all.
  if (carries(value, "the text"))
    put("\"" + value + "\"");
}

// A block inside a leaf block would end up on the leaf's line; it is refused.
void AsciiStateWriter::beginBlock(const char *token, bool leaf) {
  std::string name = token;
  if (!open_.empty() && open_.back()) {
    problems_.push_back("block \"" + name + "\" opened inside the leaf block");
    return;
  }
  // The reader takes a leaf's token as the first word of its line, so a name with a space would
  // not be found again.
  if (name.empty() || name.find(' ') != std::string::npos) {
    problems_.push_back("block token \"" + name + "\" is empty or holds a space");
    return;
  }
  if (!carries(name, "the block token"))
    return;
  // A braced opener is written at once. A leaf's line is held back, since the values that follow
  // must join it.
  if (leaf)
    leafLine_ = indent() + name;
  else
    text_ += indent() + "{ " + name + "\n";
  open_.push_back(leaf);
}

void AsciiStateWriter::endBlock() {
  if (open_.empty())
    return;
  bool leaf = open_.back();
  // Popped before indent() runs, so the "}" lines up with its opener. A leaf named Size that was
  // given 3 reaches text_ only now, as "Size 3".
  open_.pop_back();
  if (leaf)
    text_ += leafLine_ + "\n";
  else
    text_ += indent() + "}\n";
  leafLine_.clear();
}

void AsciiStateWriter::writeEnvelope(const Envelope &envelope) {
  writeEnvelopeBlock(*this, envelope);
}

void AsciiStateWriter::writeTexture(const Texture &texture) {
  writeTextureBlock(*this, texture);
}

} // namespace simhost
