// A Slurm cluster of one node on loopback, for the tests only: munged with
// its own key and socket, slurmctld and slurmd, all in a temporary folder
// with its own slurm.conf, on ports of their own; SLURM_CONF points the
// client commands at it while it lives. The daemons are stopped by their
// process ids when it goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace farm_test {

class OneNodeCluster {
public:
  OneNodeCluster();
  ~OneNodeCluster();
  OneNodeCluster(const OneNodeCluster &) = delete;
  OneNodeCluster &operator=(const OneNodeCluster &) = delete;

  // "" once the node is idle; otherwise why the cluster could not start,
  // for the test to say as it skips.
  const std::string &failure() const { return failure_; }

private:
  std::string start();
  pid_t spawn(const std::vector<std::string> &words, const std::string &log);
  std::string logTail(const std::string &log) const;
  void stop();

  std::string folder_;
  std::vector<pid_t> daemons_;
  std::string failure_;
  std::string previousConf_;
  bool hadConf_ = false;
};

} // namespace farm_test
