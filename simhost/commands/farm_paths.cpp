// Refusing paths the nodes of a farm cannot read before anything is submitted.
#include "commands/farm_paths.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <sys/vfs.h>

namespace simhost {

namespace {

namespace fs = std::filesystem;

// Folders every machine keeps for itself: a file there on the machine that
// submits is not the file a node finds under the same name.
constexpr const char *nodeOwnFolders[] = {"/tmp", "/var/tmp", "/dev/shm", "/run"};

// The magic numbers of statfs(2) for file systems held in memory.
constexpr long tmpfsMagic = 0x01021994;
constexpr long ramfsMagic = 0x858458f6;

bool within(const fs::path &path, const fs::path &folder) {
  auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

// The folder of nodeOwnFolders the path is in, or "" when none.
std::string nodeOwnFolderOf(const fs::path &path) {
  for (const char *folder : nodeOwnFolders)
    if (within(path, folder))
      return folder;
  return "";
}

// The nearest existing folder of the path (the path itself when it exists),
// whose file system the file is or will be on.
fs::path existingPart(fs::path path) {
  std::error_code error;
  while (!fs::exists(path, error) && path.has_relative_path())
    path = path.parent_path();
  return path;
}

bool inMemory(const fs::path &path) {
  struct statfs info {};
  if (::statfs(existingPart(path).c_str(), &info) != 0)
    return false;
  long type = long(info.f_type);
  return type == tmpfsMagic || type == ramfsMagic;
}

[[noreturn]] void refuse(const std::string &what, const fs::path &path, const std::string &why) {
  throw std::runtime_error(what + " " + path.string() + " is " + why +
                           ": the nodes cannot read it there; put it on a file system the nodes "
                           "share");
}

} // namespace

std::string pathForNodes(const std::string &what, const std::string &path) {
  fs::path absolute = fs::absolute(path).lexically_normal();
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error)
    resolved = absolute;
  for (const fs::path &candidate : {absolute, resolved}) {
    std::string folder = nodeOwnFolderOf(candidate);
    if (!folder.empty())
      refuse(what, absolute,
             candidate == absolute ? "under " + folder + ", which every machine has its own of"
                                   : "in " + folder + " through a link (" + resolved.string() +
                                         "), which every machine has its own of");
  }
  if (inMemory(resolved))
    refuse(what, absolute, "on a file system held in this machine's memory (tmpfs)");
  return absolute.string();
}

} // namespace simhost
