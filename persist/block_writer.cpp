// Writes the typed items of a block through the host's save-state record.
#include "persist/block_writer.h"

#include <float.h>
#include <math.h>
#include <stdint.h>

namespace {

// Narrowing a double beyond the float range is undefined; such values are
// stored as the infinity they would round to.
float toFloat(double value) {
  // A NaN fails both comparisons and passes through the cast as a NaN.
  if (value > FLT_MAX)
    return HUGE_VALF;
  if (value < -FLT_MAX)
    return -HUGE_VALF;
  return static_cast<float>(value);
}

} // namespace

BlockWriter::BlockWriter(const LWSaveState *state) : state_(state) {}

BlockWriter::~BlockWriter() {}

void BlockWriter::writeInt(int value) {
  if (state_ && state_->writeI4)
    state_->writeI4(state_->writeData, &value, 1);
}

void BlockWriter::writeFloat(double value) {
  float narrow = toFloat(value);
  if (state_ && state_->writeFP)
    state_->writeFP(state_->writeData, &narrow, 1);
}

void BlockWriter::writeVector(const Vec3 &value) {
  float narrow[3] = {toFloat(value.x), toFloat(value.y), toFloat(value.z)};
  if (state_ && state_->writeFP)
    state_->writeFP(state_->writeData, narrow, 3);
}

void BlockWriter::writeText(const char *text) {
  if (state_ && state_->writeStr)
    state_->writeStr(state_->writeData, text ? text : "");
}

void BlockWriter::writeItem(LWItemID item) {
  // Only the low 32 bits are kept. BlockReader::readItem widens them without a sign, so
  // identifiers that fit in 32 bits come back unchanged.
  writeInt(static_cast<int>(static_cast<unsigned int>(reinterpret_cast<uintptr_t>(item))));
}

const LWSaveState *BlockWriter::state() const {
  return state_;
}
