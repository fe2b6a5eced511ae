// Slurm's client commands played by small shell scripts that record their calls.
#include "fake_slurm.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace farm_test {

namespace fs = std::filesystem;

namespace {

// Stands in for Slurm by writing sbatch, squeue, sacct and scancel scripts into a folder and
// putting that folder first on PATH, so code that runs those commands by name gets these instead.
// The scripts and the C++ methods share state only through files there: the scripts record calls
// that the accessors read back, while queueSays and failSubmission leave files that steer later
// calls. The constructor must run before the commands are used, and the destructor puts PATH back.
void writeProgram(const fs::path &path, const std::string &text) {
  std::ofstream(path) << "#!/bin/sh\n" << text;
  fs::permissions(path, fs::perms::owner_all);
}

// A missing file gives an empty list, and the terminator after the last entry adds no empty one.
std::vector<std::string> lines(const fs::path &path, char end = '\n') {
  std::ifstream in(path);
  std::vector<std::string> result;
  for (std::string line; std::getline(in, line, end);)
    result.push_back(line);
  return result;
}

} // namespace

FakeSlurm::FakeSlurm(const fs::path &folder) : folder_(folder) {
  fs::create_directories(folder_);
  std::string record = "record='" + folder_.string() + "'\n";
  // Submissions count from 1 and print 100 + n, so the first job is 101. The empty loop leaves the
  // last argument in script. Words and script are saved before the failure check, so a refused
  // submission is recorded too.
  writeProgram(folder_ / "sbatch", record +
                                       "n=$(($(cat \"$record/count\" 2>/dev/null || echo 0) + 1))\n"
                                       "echo $n > \"$record/count\"\n"
                                       "printf '%s\\0' \"$@\" > \"$record/sbatch-$n.words\"\n"
                                       "for script; do :; done\n"
                                       "cp \"$script\" \"$record/script-$n.sh\"\n"
                                       "if [ -f \"$record/sbatch-fails-$n\" ]; then\n"
                                       "  cat \"$record/sbatch-fails-$n\" >&2; exit 1\n"
                                       "fi\n"
                                       "echo $((100 + n))\n");
  writeProgram(folder_ / "squeue",
               record +
                   "if [ -f \"$record/squeue-says\" ]; then cat \"$record/squeue-says\"; fi\n");
  // Accounting always fails, which leaves squeue as the only source of job states.
  writeProgram(folder_ / "sacct", "echo 'Slurm accounting storage is disabled' >&2; exit 1\n");
  writeProgram(folder_ / "scancel", record + "printf '%s\\n' \"$@\" >> \"$record/cancelled\"\n");
  const char *path = std::getenv("PATH");
  // The old path stays behind the folder because the scripts themselves need cat and cp.
  previousPath_ = path ? path : "/usr/bin:/bin";
  ::setenv("PATH", (folder_.string() + ":" + previousPath_).c_str(), 1);
}

FakeSlurm::~FakeSlurm() {
  ::setenv("PATH", previousPath_.c_str(), 1);
}

std::vector<std::string> FakeSlurm::submission(int n) const {
  // Ended by NULs: a word may hold a newline.
  return lines(folder_ / ("sbatch-" + std::to_string(n) + ".words"), '\0');
}

fs::path FakeSlurm::script(int n) const {
  return folder_ / ("script-" + std::to_string(n) + ".sh");
}

// Stays 0 until sbatch first writes the count.
int FakeSlurm::submissions() const {
  std::ifstream in(folder_ / "count");
  int n = 0;
  in >> n;
  return n;
}

std::vector<std::string> FakeSlurm::cancelled() const {
  return lines(folder_ / "cancelled");
}

// Replaces the previous answer; before the first call squeue prints nothing and succeeds.
void FakeSlurm::queueSays(const std::string &lines) const {
  std::ofstream(folder_ / "squeue-says") << lines;
}

// Takes effect only if called before the nth sbatch, which then prints the message to stderr and
// exits with 1.
void FakeSlurm::failSubmission(int n, const std::string &message) const {
  std::ofstream(folder_ / ("sbatch-fails-" + std::to_string(n))) << message << "\n";
}

} // namespace farm_test
