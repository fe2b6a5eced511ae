// Stand-ins for Slurm's client commands, put first on PATH: sbatch keeps
// every submission's words and script and answers job ids 101, 102, ...;
// squeue knows no job unless told what to say; sacct has no accounting; scancel keeps its words.
// A file "sbatch-fails-N" makes the Nth submission fail with its text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace farm_test {

class FakeSlurm {
public:
  explicit FakeSlurm(const std::filesystem::path &folder);
  ~FakeSlurm();
  FakeSlurm(const FakeSlurm &) = delete;
  FakeSlurm &operator=(const FakeSlurm &) = delete;

  // The words sbatch was given at its nth call (from 1), one per element.
  std::vector<std::string> submission(int n) const;
  // The script of the nth submission, as sbatch was handed it.
  std::filesystem::path script(int n) const;
  int submissions() const;
  std::vector<std::string> cancelled() const;
  void failSubmission(int n, const std::string &message) const;
  // What squeue prints from now on: lines of "JOBID STATE".
  void queueSays(const std::string &lines) const;

private:
  std::filesystem::path folder_;
  std::string previousPath_;
};

} // namespace farm_test
