#include "io/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "io/temporary_files.h"

namespace simhost {
namespace {

// A hidden name in the target's directory: rename is atomic only within one
// file system, and a hidden name keeps directory listings of outputs clean.
std::string temporaryName(const std::string &path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  std::filesystem::path target(path);
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on a
  // chain of std::string operator+ that starts with a literal.
  std::string name = ".";
  name += target.filename().string();
  name += ".tmp-";
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(seed ^ counter.fetch_add(1));
  name += '-';
  name += std::to_string(attempt);
  return (target.parent_path() / name).string();
}

// A rename is recorded in the folder: until the folder itself reaches the
// disk, a power loss may bring back the old name or none. syncfs instead of
// fsync: every file written on that file system.
int syncFolderError(const std::string &folder, bool wholeFileSystem) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  int result = (wholeFileSystem ? ::syncfs(fd) : ::fsync(fd)) == 0 ? 0 : errno;
  ::close(fd);
  // A folder on a file system that cannot sync folders is no failure.
  return result == EINVAL || result == EROFS ? 0 : result;
}

std::string folderOf(const std::string &path) {
  return std::filesystem::path(path).parent_path().string();
}

// A file saved over keeps who may read it: a scene kept private with chmod
// 600 stays private. The owner and group are kept where the process may set
// them (its own files, or any as root); elsewhere the file becomes the
// saver's, as any rewrite would make it.
int keepModeOf(const std::string &target, int fd) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode))
    return 0;
  if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 && errno != EPERM)
    return errno;
  return ::fchmod(fd, existing.st_mode & 0777) == 0 ? 0 : errno;
}

void failFolder(const std::string &folder, int error) {
  if (error)
    throw std::runtime_error(folder + ": cannot sync to the disk: " + std::strerror(error));
}

} // namespace

AtomicFile::AtomicFile(std::string path, Sync sync) : path_(std::move(path)), sync_(sync) {
  if (path_.empty() || std::filesystem::path(path_).filename().empty())
    throw std::runtime_error(path_ + ": not a file name");
  constexpr unsigned kAttempts = 100;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    tempPath_ = temporaryName(path_, attempt);
    // 0666 so that the finished file gets the permissions the umask allows,
    // as any other new file would.
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporarySlot_ = rememberTemporary(tempPath_);
      return;
    }
    if (errno != EEXIST)
      fail("cannot create", errno);
  }
  fail("cannot create", EEXIST);
}

AtomicFile::~AtomicFile() {
  if (!committed_)
    discard();
}

void AtomicFile::write(const void *data, std::size_t size) {
  const char *bytes = static_cast<const char *>(data);
  while (size > 0) {
    ssize_t written = ::write(fd_, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      fail("cannot write", written < 0 ? errno : ENOSPC);
    bytes += written;
    size -= std::size_t(written);
    written_ += std::uintmax_t(written);
  }
}

void AtomicFile::startWriteOut() {
  if (fd_ < 0 || written_ == writtenOut_)
    return;
  ::sync_file_range(fd_, off_t(writtenOut_), off_t(written_ - writtenOut_), SYNC_FILE_RANGE_WRITE);
  writtenOut_ = written_;
}

void AtomicFile::commit() {
  if (committed_ || fd_ < 0)
    throw std::logic_error(path_ + ": committed twice");
  // The bytes reach the disk before the name does, as databases do: renamed
  // first, a power loss could leave the target empty. fsync and close can
  // both report a failed delayed write; only a clean one may replace the
  // target.
  if (int error = keepModeOf(path_, fd_))
    fail("cannot keep the permissions", error);
  int synced = sync_ == Sync::byCaller || ::fsync(fd_) == 0 ? 0 : errno;
  int closed = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  if (synced != 0 || closed != 0)
    fail("cannot write", synced != 0 ? synced : closed);
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0)
    fail("cannot replace", errno);
  forgetTemporary(temporarySlot_);
  temporarySlot_ = -1;
  committed_ = true;
  if (sync_ == Sync::onCommit)
    if (int error = syncFolderError(folderOf(path_), false))
      fail("cannot sync its folder", error);
}

bool AtomicFile::reserve(std::uintmax_t size) {
  while (::fallocate(fd_, 0, 0, off_t(size)) != 0) {
    if (errno == EINTR)
      continue;
    if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
      fail("cannot write", errno); // as the first write past the space would
    return false;
  }
  return true;
}

void AtomicFile::fail(const std::string &what, int error) const {
  throw std::runtime_error(path_ + ": " + what + ": " + std::strerror(error));
}

void AtomicFile::discard() noexcept {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty())
    ::unlink(tempPath_.c_str());
  forgetTemporary(temporarySlot_);
  temporarySlot_ = -1;
}

void syncFilesOf(const std::string &folder) {
  failFolder(folder, syncFolderError(folder, true));
}

void syncFolder(const std::string &folder) {
  failFolder(folder, syncFolderError(folder, false));
}

} // namespace simhost
