// Checks on a run's outputs made before any work, so that a run that could only fail or do harm
// refuses at once.
#include "commands/output_checks.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <sys/stat.h>

namespace simhost {
namespace {

namespace fs = std::filesystem;

// Symbolic links and "." or ".." are resolved as far as the path exists.
fs::path resolved(const std::string &path) {
  std::error_code ignored;
  fs::path absolute = fs::absolute(path, ignored);
  fs::path result = fs::weakly_canonical(absolute, ignored);
  // weakly_canonical gives an empty path on error; the absolute path, tidied by its text alone,
  // then serves.
  return result.empty() ? absolute.lexically_normal() : result;
}

// For two existing files, equivalent() also recognises hard links, whose paths differ. An output
// not yet made has only its resolved path to compare.
bool sameFile(const std::string &a, const std::string &b) {
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error))
    return true;
  return resolved(a) == resolved(b);
}

// Would writing the output touch the file: the same file, or for an OBJ
// folder the folder itself, its staging folder or a frame file in it.
bool writes(const PlannedOutput &output, const std::string &file) {
  if (sameFile(output.path, file))
    return true;
  if (!output.directory)
    return false;
  fs::path folder = resolved(output.path);
  fs::path target = resolved(file);
  fs::path staging = folder.parent_path() / (folder.filename().string() + ".partial");
  std::string name = target.filename().string();
  // For an output folder /out/shots, /out/shots/frame_0007.obj counts as a frame file but
  // /out/shots/notes.txt does not, so other files may share the folder.
  bool frameFile = name.rfind("frame_", 0) == 0 && target.extension() == ".obj";
  // Compares path text only. A target below dir gives a path such as "a/b" and dir itself gives
  // ".", so both count as inside; one elsewhere starts with "..".
  auto inside = [&](const fs::path &dir) {
    fs::path relative = target.lexically_relative(dir);
    return !relative.empty() && *relative.begin() != "..";
  };
  return inside(staging) || (target.parent_path() == folder && frameFile);
}

std::string named(const PlannedOutput &output) {
  return output.option + " " + output.path;
}

// The device of the folder the output goes into (nothing when that is
// missing: the output reports its own missing folder later).
bool deviceOf(const PlannedOutput &output, dev_t &device) {
  fs::path folder = fs::absolute(output.path).parent_path();
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0)
    return false;
  device = status.st_dev;
  return true;
}

} // namespace

void checkOutputsDistinct(const std::vector<PlannedOutput> &outputs,
                          const std::vector<std::string> &inputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (const std::string &input : inputs)
      if (writes(outputs[i], input))
        throw std::runtime_error(named(outputs[i]) + ": that would overwrite " + input +
                                 ", an input of the run");
    // Each pair is tried both ways round, because writes() is not symmetric: an OBJ folder covers
    // a frame file in it, but the frame file does not cover the folder.
    for (std::size_t j = 0; j < outputs.size(); ++j)
      if (j != i && (writes(outputs[i], outputs[j].path) ||
                     (j > i && sameFile(outputs[i].path, outputs[j].path))))
        throw std::runtime_error(named(outputs[i]) + ": names the same file as " +
                                 outputs[j].option + "; each output needs a file of its own");
  }
}

void checkOutputsFit(const std::vector<PlannedOutput> &outputs) {
  std::map<dev_t, std::vector<const PlannedOutput *>> byDevice;
  for (const PlannedOutput &output : outputs) {
    dev_t device;
    if (deviceOf(output, device))
      byDevice[device].push_back(&output);
  }
  for (const auto &[device, group] : byDevice) {
    std::uintmax_t needed = 0;
    std::string names;
    for (const PlannedOutput *output : group) {
      // An unsigned sum that wraps comes out smaller than before; the total then stays at the
      // maximum, so it cannot pass as a small need.
      needed = needed + output->bytes < needed ? UINTMAX_MAX : needed + output->bytes;
      names += (names.empty() ? "" : ", ") + named(*output);
    }
    std::error_code error;
    // Any member of the group can be asked, as all share the device. If the free space cannot be
    // read, the group is let through.
    fs::space_info space = fs::space(fs::absolute(group.front()->path).parent_path(), error);
    if (error || needed <= space.available)
      continue;
    throw std::runtime_error(names + ": the output needs " + readableSize(needed) + " but only " +
                             readableSize(space.available) + " are free on that disk");
  }
}

// Units go in steps of 1000, not 1024: 2500000 becomes 2500.0, then 2.5 with unit 1, and prints as
// "2.5 MB". The loop stops at index 5, the last unit.
std::string readableSize(std::uintmax_t bytes) {
  static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  if (bytes < 1000)
    return std::to_string(bytes) + " bytes";
  double value = double(bytes) / 1000.0;
  int unit = 0;
  while (value >= 1000.0 && unit < 5) {
    value /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

} // namespace simhost
