// An object file read from the disk a chunk at a time, through the calls the
// LWO reader makes of a ByteReader over the whole file: what it takes is read
// into one buffer, reused from chunk to chunk, and what it skips is never
// read. So a big object costs its largest chunk beside the meshes, not the
// whole file. A file that shrinks while it is read reads as cut short there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/byte_reader.h"

namespace simhost {

class FileForm {
public:
  // Throws std::runtime_error with the reason alone, as readRegularFile.
  explicit FileForm(const std::string &path);
  ~FileForm();
  FileForm(const FileForm &) = delete;
  FileForm &operator=(const FileForm &) = delete;

  std::size_t offset() const { return position_; }
  std::size_t remaining() const { return end_ - position_; }
  bool atEnd() const { return position_ == end_; }
  std::uint32_t u4();
  void skip(std::size_t count);
  // Valid until the next take.
  ByteReader take(std::size_t count);
  // The form from here on to count bytes ahead: a reader limited to them.
  FileForm &limit(std::size_t count);
  [[noreturn]] void fail(const std::string &what) const { throw BinaryDataError(what, offset()); }

private:
  void need(std::size_t count) const;
  void readAt(std::size_t offset, unsigned char *into, std::size_t count) const;

  int fd_ = -1;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::vector<unsigned char> buffer_;
};

} // namespace simhost
