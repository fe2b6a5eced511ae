// Envelopes as LightWave scenes hold them: a "{ Envelope" block with a key
// count, one "Key value time span p1 .. p6" line per key and a
// "Behaviors pre post" line. Motion channels use it, and so does an envelope
// saved into a plug-in's block.
//
// Key parameters: for a 2D Bezier key p1 p2 are the incoming handle and p3
// p4 the outgoing one (time and value offsets from the key); for every
// other shape p1 p2 p3 are tension, continuity and bias and p4 p5 the
// incoming and outgoing tangents. LightWave keeps cached tangents in p4 p5 of
// a TCB key; they are read into the unused parameters and never evaluated.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/envelope.h"

namespace simhost {

class AsciiStateWriter;

void writeEnvelopeBlock(AsciiStateWriter &writer, const Envelope &envelope);

struct EnvelopeParse {
  std::optional<Envelope> envelope;
  std::string problem;     // when there is no envelope
  std::size_t problemLine; // index into the lines of the problem
};

// Parses the block whose "{ Envelope" line is lines[index]; on success index
// moves to the line after its closing "}". The key count is not trusted
// (LightWave writes 0 over a key); keys are the Key lines present. Unknown
// lines and blocks inside are skipped. Lines: a std::vector<std::string> (a
// state's block) or TextLines (a scene file).
template <class Lines> EnvelopeParse parseEnvelopeBlock(const Lines &lines, std::size_t &index);

// True when the line opens a block of that name: "{ Name" after indentation.
bool opensBlock(std::string_view line, const char *name);
// The index just past the "}" that closes the block opened at lines[index],
// or nothing when the data ends first.
template <class Lines> std::optional<std::size_t> pastBlock(const Lines &lines, std::size_t index);

} // namespace simhost
