// Reads input files whole, refusing anything but a regular file: a pipe or a
// device named as an input would block or never end, and a directory cannot
// be read as one.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace simhost {

using FileIdentity = std::pair<dev_t, ino_t>;

// The file's bytes. Throws std::runtime_error with the reason alone ("is a
// directory, not a file", "No such file or directory"); the caller puts the
// file's name and its role in front. identity, when given, receives the
// file's device and inode.
std::vector<unsigned char> readRegularFile(const std::string &path,
                                           FileIdentity *identity = nullptr);

// The file opened for reading, with the same refusals; status receives its
// fstat. The caller closes the descriptor.
int openRegularFile(const std::string &path, struct stat *status);

} // namespace simhost
