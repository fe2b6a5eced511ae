/*
 * Opens a path, checks on the open descriptor that it is a regular file, and reads it whole into
 * memory. A FileDescriptor owns the descriptor on the way, so a throw closes it. On success
 * openRegularFile gives up that ownership, and readRegularFile takes it over at once in a
 * FileDescriptor of its own.
 */
#include "io/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace simhost {
namespace {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return fd_; }
  // With fd_ at -1 the destructor skips its close, so the descriptor outlives this object and the
  // caller must close it.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_;
};

std::string notRegular(mode_t mode) {
  if (S_ISDIR(mode))
    return "is a directory, not a file";
  if (S_ISFIFO(mode))
    return "is a pipe, not a regular file";
  if (S_ISSOCK(mode))
    return "is a socket, not a regular file";
  return "is a device, not a regular file";
}

} // namespace

// Opening without blocking lets the type be checked before any read: opening
// a FIFO for reading would otherwise wait for a writer for ever.
int openRegularFile(const std::string &path, struct stat *status) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0)
    throw std::runtime_error(std::strerror(errno));
  if (::fstat(file.get(), status) != 0)
    throw std::runtime_error(std::strerror(errno));
  if (!S_ISREG(status->st_mode))
    throw std::runtime_error(notRegular(status->st_mode));
  return file.release();
}

std::vector<unsigned char> readRegularFile(const std::string &path, FileIdentity *identity) {
  struct stat status {};
  FileDescriptor file(openRegularFile(path, &status));
  if (identity)
    *identity = {status.st_dev, status.st_ino};
  // The size from fstat is the most that is read: bytes appended later are left out, and a size of
  // 0 skips the loop.
  std::vector<unsigned char> bytes(std::size_t(status.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // A read may return less than asked for, so each call goes on at filled.
    ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw std::runtime_error(std::strerror(errno));
    if (got == 0)
      break; // the file shrank meanwhile
    filled += std::size_t(got);
  }
  bytes.resize(filled);
  return bytes;
}

} // namespace simhost
