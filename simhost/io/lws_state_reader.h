// The host's ASCII state encoding, read: the LWLoadState a plug-in loads
// through when its instance comes from a LightWave scene (ioMode LWIO_ASCII).
//
// Reads are line-buffered. A read takes what it asks for from the current
// line and never runs onto the next one (asking six numbers of a line of
// five gives five); it moves to the next line only once the current one is
// used up. Numbers that do not parse as the kind asked for are not read and
// stay for the next read. Signed values are decimal, unsigned ones hex.
// At the end of the data, and at the "}" that closes a block opened with
// findBlk, reads find nothing: texts and bytes answer -1, numbers 0.
//
// [unsure] points, as chosen here:
// - leftover values on a line stay for the next read;
// - readStr's max counts the terminating NUL (at most max - 1 characters);
// - readStr of a line without quotes gives the rest of the line, trimmed; a
//   quoted text ends at the next double quote;
// - readID looks at the next line only, findBlk reads ahead over unknown
//   lines and whole unknown blocks.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "scene/envelope.h"
#include "scene/texture.h"

namespace simhost {

// A block the reader cannot take; line is an index into the block's lines.
class AsciiStateError : public std::runtime_error {
public:
  AsciiStateError(std::size_t line, const std::string &what)
      : std::runtime_error(what), line_(line) {}
  std::size_t line() const { return line_; }

private:
  std::size_t line_;
};

class AsciiStateReader {
public:
  // The block's lines without their line endings. Checks the structure first
  // and throws AsciiStateError for the first fault: a byte below 32 other than
  // a tab, a "}" without its "{", a block that never ends, an envelope or
  // texture block that does not parse.
  explicit AsciiStateReader(std::vector<std::string> lines);
  AsciiStateReader(const AsciiStateReader &) = delete;
  AsciiStateReader &operator=(const AsciiStateReader &) = delete;

  // Valid as long as this reader lives.
  const LWLoadState *loadState() const { return &record_; }
  // The reader behind a record, or null when the record is not one's.
  static AsciiStateReader *of(const LWLoadState *state);

  int readBytes(char *bytes, int length);
  // Whole decimal words within [min, max], at most count of them.
  int readSigned(long long *values, int count, long long min, long long max);
  // Whole hex words of at most `digits` digits.
  int readUnsigned(unsigned long long *values, int count, int digits);
  int readFloats(float *values, int count);
  int readDoubles(double *values, int count);
  int readText(char *buffer, int max);
  LWID findBlock(const LWBlockIdent *ids, bool readAhead);
  void endBlock();
  int depth() const { return int(open_.size()); }

  // The envelope or texture block starting on the next line, or nothing.
  std::optional<Envelope> readEnvelope();
  std::optional<Texture> readTexture();

  // Index of the line the next read looks at.
  std::size_t line() const { return line_; }
  bool atEnd();

  // Why reads answered nothing, in order (at most kProblemsKept).
  static constexpr std::size_t kProblemsKept = 100;
  const std::vector<std::string> &problems() const { return problems_; }

private:
  // Makes the line the next read takes current; false at the end of the
  // data or of the block the reader is in.
  bool enterLine();
  bool lineUsedUp() const;
  bool atBlockEnd(std::size_t line) const;
  // The next word of the current line, without taking it.
  std::string_view peekWord() const;
  void takeWord(std::string_view word);
  void note(const std::string &problem);
  void leaveLine();
  bool leafOpen() const { return !open_.empty() && open_.back(); }
  bool insideBlock() const;

  LWLoadState record_;
  std::vector<std::string> lines_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
  bool entered_ = false;
  std::vector<bool> open_; // per open block: is it a leaf
  std::vector<std::string> problems_;
};

} // namespace simhost
