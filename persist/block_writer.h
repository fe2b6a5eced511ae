// Writes the typed items of a block through the host's save-state record.
#pragma once

#include "host/host_services.h"
#include "model/vec3.h"

class BlockWriter {
public:
  explicit BlockWriter(const LWSaveState *state);
  virtual ~BlockWriter();

  void writeInt(int value);
  // Doubles are stored as 32-bit floats.
  void writeFloat(double value);
  void writeVector(const Vec3 &value);
  // A null text is written as the empty text.
  void writeText(const char *text);
  // An item identifier saved as an int.
  void writeItem(LWItemID item);

  // For the host's envelope and texture saves, which write their own data.
  const LWSaveState *state() const;

private:
  const LWSaveState *state_;
};
