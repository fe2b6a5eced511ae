// After the usual console output, a table that sets each evaluate case
// beside its limit loop, and the goals checked against the figures, each
// ratio taken between figures of the same run.
#pragma once

#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace bench {

class SummaryTable : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override;
  void Finalize() override;

private:
  struct Figure {
    double nsPerIteration = 0.0;
    bool median = false;
    bool sameMdd = false;
    std::map<std::string, double> counters;
  };
  void keep(const Run &run);
  const Figure *find(const std::string &name) const;
  void printMixerTable(std::ostream &out) const;
  void printGoals(std::ostream &out) const;
  void printFloor(std::ostream &out) const;
  void printJobsGoal(std::ostream &out) const;
  void printBakeGoal(std::ostream &out) const;
  void printDiskPace(std::ostream &out, const std::string &size, const Figure &bake) const;
  void printMemoryGoals(std::ostream &out) const;
  void printGroupsGoal(std::ostream &out) const;
  void printOthers(std::ostream &out) const;

  std::map<std::string, Figure> figures_;
};

} // namespace bench
