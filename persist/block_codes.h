// The block's coded items (model/mixer_codes.h): each saved as the int of its code, read back as
// whatever int was saved, so a code this build does not name still round-trips.
#pragma once

#include "model/mixer_codes.h"
#include "persist/block_reader.h"
#include "persist/block_writer.h"

template <typename Code> Code readCode(BlockReader &in) {
  return static_cast<Code>(in.readInt());
}

template <typename Code> void writeCode(BlockWriter &out, Code code) {
  out.writeInt(static_cast<int>(code));
}
