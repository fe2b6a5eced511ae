// An output file that appears under its name only when it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace simhost {

// Writes go to a fresh temporary file beside the target; commit() syncs it
// to the disk, renames it to the target and syncs the folder, so that after
// a crash or a power loss the target holds the old bytes or the new.
// Destroying an uncommitted file removes the temporary, so a failed or
// abandoned write leaves nothing behind and an older file of that name
// untouched. Errors are std::runtime_error naming the target.
class AtomicFile {
public:
  // byCaller: commit() renames without syncing, for many small files that
  // their writer syncs together (syncFilesOf, then syncFolder) before they
  // become visible; one sync per OBJ frame would cost more than the frame.
  enum class Sync { onCommit, byCaller };

  explicit AtomicFile(std::string path, Sync sync = Sync::onCommit);
  ~AtomicFile();
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;

  void write(const void *data, std::size_t size);
  void write(const std::string &text) { write(text.data(), text.size()); }
  // Starts the disk's write of what was written since the last call, without
  // waiting for it: a long stream then reaches the disk while it is made,
  // not all at the sync of commit(). Failures show at commit().
  void startWriteOut();
  void commit();
  // The temporary takes its full size ahead on the disk, its blocks reserved,
  // so that writes into it (through a mapping too) never run out of space.
  // False, the file unchanged, where the file system cannot reserve blocks;
  // throws naming the target when the disk lacks the space.
  bool reserve(std::uintmax_t size);

  const std::string &path() const { return path_; }
  // Where the writes go until commit().
  const std::string &temporaryPath() const { return tempPath_; }

private:
  [[noreturn]] void fail(const std::string &what, int error) const;
  void discard() noexcept;

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  std::uintmax_t written_ = 0;
  std::uintmax_t writtenOut_ = 0;
  int temporarySlot_ = -1; // removed on a stop by signal (temporary_files.h)
  Sync sync_;
  bool committed_ = false;
};

// Every file written so far on the file system holding folder reaches the
// disk (syncfs); then syncFolder(folder) records names renamed into it.
// Both throw std::runtime_error naming the folder.
void syncFilesOf(const std::string &folder);
void syncFolder(const std::string &folder);

} // namespace simhost
