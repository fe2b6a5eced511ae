// The files a farm's jobs read and write, as the nodes will see them: every
// path absolute, and none in a place that each machine has its own of.
#pragma once

#include <string>

namespace simhost {

// The path made absolute (against the current folder) and normalised, for
// the job scripts. Throws std::runtime_error, naming what the file is to the
// job ("the scene", "--mdd"), when the path or the file it leads to is in a
// node's own storage: under /tmp, /var/tmp, /dev/shm or /run, or on a
// memory file system.
std::string pathForNodes(const std::string &what, const std::string &path);

} // namespace simhost
