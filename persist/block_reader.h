// Reads the typed items of a saved block, record by record.
//
// Every record starts with the number of items that follow in it. Items
// beyond that count are not read but take fixed values (0, 0.0, the zero
// vector, the text "0"), and so does an item the host cannot read, so a block
// of an older version, or a damaged one, still loads whatever it holds.
#pragma once

#include "host/host_services.h"
#include "model/text_string.h"
#include "model/vec3.h"

// What went wrong first while a block was read. A record's items beyond its count, and a block
// that ends between records, are no failure: older blocks hold fewer of them.
enum class BlockStatus {
  Ok,
  // An item the record announced could not be read: the data ended inside the record, or holds
  // another kind of item there. The item took its fixed value.
  ItemUnreadable,
  // The host could not load an envelope's or a texture's data; the slot is left without it.
  AttachmentUnreadable
};

class BlockReader {
public:
  // The characters one text item may hold; longer texts are cut.
  static const int kTextLimit = 255;

  explicit BlockReader(const LWLoadState *state);
  virtual ~BlockReader();

  // Reads a record's item count. False when no int could be read there (the
  // data ended or holds another kind of item): the record then has no items,
  // and a list being read should stop, since every later record would fail
  // the same way.
  bool beginRecord();
  // Starts a record of that many items that has no count item of its own.
  void beginRecordOf(int count);

  int readInt();
  double readFloat();
  Vec3 readVector();
  void readText(TextString &text);
  // An item identifier saved as an int.
  LWItemID readItem();

  // A list's element count: an int outside the record's count. Negative or
  // unreadable counts give 0.
  int readListCount();

  // For the host's envelope and texture loads, which read their own data.
  const LWLoadState *state() const;

  // The first failure met so far; Ok while there is none.
  BlockStatus status() const;
  // Keeps the failure unless an earlier one is kept already.
  void fail(BlockStatus failure);

private:
  // Uses up one item of the record; false when none is left.
  bool takeItem();
  bool readRawInt(int *value);
  // Reads count floats of one item; a failure is kept.
  bool readRawFloats(float *values, int count);

  const LWLoadState *state_;
  int remaining_;
  BlockStatus status_;
};
