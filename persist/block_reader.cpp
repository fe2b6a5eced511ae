// Reading a saved block item by item, each in its record, keeping the first failure.
#include "persist/block_reader.h"

#include <cassert>
#include <stdint.h>

BlockReader::BlockReader(const LWLoadState *state)
    : state_(state), remaining_(0), status_(BlockStatus::Ok) {}

BlockReader::~BlockReader() {}

bool BlockReader::readRawInt(int *value) {
  *value = 0;
  // Zeroed again on failure, because the host may have written to the value before reporting that
  // it read nothing.
  if (!state_ || !state_->readI4 || state_->readI4(state_->readData, value, 1) != 1) {
    *value = 0;
    return false;
  }
  return true;
}

bool BlockReader::beginRecord() {
  int count = 0;
  bool read = readRawInt(&count);
  beginRecordOf(count);
  return read;
}

void BlockReader::beginRecordOf(int count) {
  remaining_ = count > 0 ? count : 0;
}

bool BlockReader::takeItem() {
  if (remaining_ < 1)
    return false;
  --remaining_;
  return true;
}

bool BlockReader::readRawFloats(float *values, int count) {
  if (state_ && state_->readFP && state_->readFP(state_->readData, values, count) == count)
    return true;
  fail(BlockStatus::ItemUnreadable);
  return false;
}

int BlockReader::readInt() {
  int value = 0;
  if (takeItem() && !readRawInt(&value))
    fail(BlockStatus::ItemUnreadable);
  return value;
}

double BlockReader::readFloat() {
  float value = 0.0f;
  if (!takeItem() || !readRawFloats(&value, 1))
    return 0.0;
  return value;
}

Vec3 BlockReader::readVector() {
  float values[3] = {0.0f, 0.0f, 0.0f};
  if (!takeItem() || !readRawFloats(values, 3))
    return Vec3();
  return Vec3(values[0], values[1], values[2]);
}

// Hosts differ on whether readStr's limit counts the terminating NUL. One
// more character is asked for than kept, in a buffer one longer still, so the
// text is cut at kTextLimit whichever way the host counts.
void BlockReader::readText(TextString &text) {
  char buffer[kTextLimit + 2];
  int length = -1;
  if (!takeItem()) {
    text.assignInt(0);
    return;
  }
  if (state_ && state_->readStr)
    length = state_->readStr(state_->readData, buffer, kTextLimit + 1);
  if (length < 0) {
    fail(BlockStatus::ItemUnreadable);
    text.assignInt(0);
    return;
  }
  buffer[length < kTextLimit ? length : kTextLimit] = '\0';
  text = buffer;
}

LWItemID BlockReader::readItem() {
  // Widening through unsigned keeps the high bit from spreading: a saved 0x80000000 becomes that
  // same value in a 64-bit pointer, not 0xFFFFFFFF80000000.
  return reinterpret_cast<LWItemID>(static_cast<uintptr_t>(static_cast<unsigned int>(readInt())));
}

int BlockReader::readListCount() {
  int count = 0;
  readRawInt(&count);
  return count > 0 ? count : 0;
}

const LWLoadState *BlockReader::state() const {
  return state_;
}

BlockStatus BlockReader::status() const {
  return status_;
}

void BlockReader::fail(BlockStatus failure) {
  assert(failure != BlockStatus::Ok && "fail keeps a failure; Ok is no failure");
  if (status_ == BlockStatus::Ok)
    status_ = failure;
}
