// kova-host mdd-join: MDD pieces of consecutive frame ranges joined into one point cache.
#include "commands/mdd_join.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

#include "commands/output_checks.h"
#include "io/atomic_file.h"
#include "io/mdd_reader.h"

namespace simhost {
namespace {

// Shifting gives the same bytes whatever the machine's own order: 0x01020304 is written as 01 02
// 03 04.
void writeBigEndian(AtomicFile &out, std::uint32_t value) {
  unsigned char bytes[4] = {
      static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
      static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  out.write(bytes, sizeof bytes);
}

void checkFollows(const MddReader &piece, const MddReader &previous) {
  if (piece.pointCount() != previous.pointCount())
    throw std::runtime_error(piece.path() + ": " + std::to_string(piece.pointCount()) +
                             " points, but " + previous.path() + " has " +
                             std::to_string(previous.pointCount()));
  // Written as a negated "greater than" so that an equal time is refused, and a NaN too, since no
  // comparison with NaN holds. A piece without times has nothing to compare.
  if (!piece.times().empty() && !previous.times().empty() &&
      !(piece.times().front() > previous.times().back()))
    throw std::runtime_error(piece.path() + ": its first time (" +
                             std::to_string(piece.times().front()) + " s) does not come after " +
                             previous.path() + "'s last (" +
                             std::to_string(previous.times().back()) + " s)");
}

} // namespace

// Opens and checks all the pieces before the output file is created, so a piece that does not fit
// ends the join with nothing begun.
void joinMdd(const std::vector<std::string> &pieces, const std::string &output,
             const std::string &plugin) {
  if (pieces.empty())
    throw std::runtime_error("mdd-join: no pieces to join");
  // The plug-in counts as an input here, so that -o cannot name it and replace it.
  std::vector<std::string> inputs = pieces;
  inputs.push_back(plugin);
  checkOutputsDistinct({{"-o", output}}, inputs);
  std::vector<std::unique_ptr<MddReader>> readers;
  std::size_t frames = 0;
  for (const std::string &path : pieces) {
    readers.push_back(std::make_unique<MddReader>(path));
    if (readers.size() > 1)
      checkFollows(*readers.back(), *readers[readers.size() - 2]);
    frames += readers.back()->frameCount();
  }
  // The limit is that of a signed 32-bit count, 2147483647, and the test also keeps the cast below
  // from dropping high bits.
  if (frames > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw std::runtime_error(output + ": too many frames for an MDD file (" +
                             std::to_string(frames) + ")");
  AtomicFile out(output);
  // The totals come first, then all the times, then all the positions, which is why the readers
  // are gone through twice: pieces of 10 and 20 frames give the count 30, 30 times and 30 frames.
  // The first piece's point count stands for all, as checkFollows has compared each neighbouring
  // pair.
  writeBigEndian(out, std::uint32_t(frames));
  writeBigEndian(out, std::uint32_t(readers.front()->pointCount()));
  for (const auto &reader : readers)
    for (float time : reader->times())
      writeBigEndian(out, std::bit_cast<std::uint32_t>(time));
  for (const auto &reader : readers)
    reader->copyFramesTo(out);
  out.commit();
}

} // namespace simhost
