// The object file a chunk at a time, with ByteReader's checks and messages.
#include "io/file_form.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "io/regular_file.h"

namespace simhost {

FileForm::FileForm(const std::string &path) {
  struct stat status {};
  fd_ = openRegularFile(path, &status);
  size_ = std::size_t(status.st_size);
  // Until limit() narrows it, the readable range ends at the size found on opening; later growth
  // of the file is not seen.
  end_ = size_;
}

FileForm::~FileForm() {
  if (fd_ >= 0)
    ::close(fd_);
}

void FileForm::need(std::size_t count) const {
  if (count > remaining())
    fail("data ends " + std::to_string(count - remaining()) + " byte(s) too early");
}

// Fills the whole request or throws. pread may return fewer bytes than asked, so the loop goes on
// from what is filled; it takes an explicit offset and leaves position_ to the callers, who move
// it after success.
void FileForm::readAt(std::size_t offset, unsigned char *into, std::size_t count) const {
  std::size_t filled = 0;
  while (filled < count) {
    ssize_t got = ::pread(fd_, into + filled, count - filled, off_t(offset + filled));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw BinaryDataError(std::string("cannot read: ") + std::strerror(errno), offset + filled);
    if (got == 0)
      throw BinaryDataError("the file ends here: it shrank while it was read", offset + filled);
    filled += std::size_t(got);
  }
}

std::uint32_t FileForm::u4() {
  need(4);
  unsigned char p[4];
  readAt(position_, p, 4);
  position_ += 4;
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         std::uint32_t(p[3]);
}

void FileForm::skip(std::size_t count) {
  need(count);
  position_ += count;
}

ByteReader FileForm::take(std::size_t count) {
  need(count);
  // Reuses the one buffer, which overwrites or moves the bytes behind an earlier part.
  buffer_.resize(count);
  readAt(position_, buffer_.data(), count);
  // The part's base is the position in the file, so its errors give file offsets.
  ByteReader part(buffer_.data(), count, position_);
  position_ += count;
  return part;
}

// Can narrow the range but not widen it, as need() checks against the present end. At position 12,
// a limit of 100 sets the end to 112.
FileForm &FileForm::limit(std::size_t count) {
  need(count);
  end_ = position_ + count;
  return *this;
}

} // namespace simhost
