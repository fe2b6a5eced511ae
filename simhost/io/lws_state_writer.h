// The host's ASCII state encoding, written: the LWSaveState a plug-in saves
// through when its instance goes into a LightWave scene (ioMode LWIO_ASCII).
//
// Every write call outside a leaf block makes one line; inside a leaf block
// the values join the block's line. Blocks open as "{ Token" (two spaces of
// indentation per level inside) and close with "}"; a leaf block is one line
// "Token values...". Signed values are decimal, unsigned ones lower-case hex
// of two digits per byte, floats printed so that they read back to the same
// bits, texts in double quotes.
#pragma once

#include <string>
#include <vector>

#include "host/host_services.h"
#include "scene/envelope.h"
#include "scene/texture.h"

namespace simhost {

class AsciiStateWriter {
public:
  AsciiStateWriter();
  AsciiStateWriter(const AsciiStateWriter &) = delete;
  AsciiStateWriter &operator=(const AsciiStateWriter &) = delete;

  // Valid as long as this writer lives.
  const LWSaveState *saveState() const { return &record_; }
  // The writer behind a record, or null when the record is not one's.
  static AsciiStateWriter *of(const LWSaveState *state);

  void writeLine(const char *text);
  void writeSigned(const long long *values, int count);
  void writeUnsigned(const unsigned long long *values, int count, int digits);
  void writeFloats(const float *values, int count);
  void writeDoubles(const double *values, int count);
  void writeText(const char *text);
  void beginBlock(const char *token, bool leaf);
  void endBlock();
  int depth() const { return int(open_.size()); }

  void writeEnvelope(const Envelope &envelope);
  void writeTexture(const Texture &texture);

  // The lines written so far, each ending in "\n"; a leaf block still open
  // is not among them.
  const std::string &text() const { return text_; }

  // A scene file has no escape for a double quote, a line break or a byte
  // below 32, and a block token cannot hold a space: a write that would need
  // one writes nothing and is noted here, so that the save can be refused
  // rather than produce a block that reads back differently.
  bool failed() const { return !problems_.empty(); }
  const std::vector<std::string> &problems() const { return problems_; }

private:
  void put(const std::string &value);
  std::string indent() const;
  bool carries(const std::string &text, const char *what);

  LWSaveState record_;
  std::string text_;
  std::string leafLine_;
  std::vector<bool> open_; // per open block: is it a leaf
  std::vector<std::string> problems_;
};

// Renders a value so that parsing it gives the same bits back.
std::string asciiFloat(float value);
std::string asciiDouble(double value);

} // namespace simhost
