// Slurm through its client commands (sbatch, squeue, sacct, scancel), found
// on PATH and configured as the user's own are (SLURM_CONF and the rest of
// the environment), each run by its words with no shell in between.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace simhost {

// What the watch of a job needs to know of Slurm's many job states.
enum class JobOutcome { waiting, succeeded, failed };

// One table of Slurm's state names; a name it does not know is waiting,
// as the states Slurm may add are mostly steps on the way.
JobOutcome outcomeOfState(const std::string &state);

struct JobState {
  std::string state; // as Slurm names it: "COMPLETED", "FAILED", ...
  JobOutcome outcome = JobOutcome::waiting;
};

// The states of a job array's tasks and of a single job.
struct ArrayAndJobStates {
  std::map<int, JobState> tasks; // by array task id
  // Whether Slurm has any record of the array, tasks still pending as one
  // ("12_[5-99]") included: a task missing from tasks is then still to run.
  bool arrayKnown = false;
  std::optional<JobState> job;
};

// Submits the script with sbatch and the options given before it; answers
// the job id. Throws std::runtime_error with sbatch's own message.
std::string submitBatch(const std::vector<std::string> &options, const std::string &script);

// The states squeue reports (finished jobs stay in its view for a while,
// MinJobAge), or sacct for jobs that have left it; a job neither knows is
// left out. Empty when Slurm could not be asked this time (the controller
// busy, say): the watch asks again.
std::optional<ArrayAndJobStates> queryStates(const std::string &arrayId, const std::string &jobId);

// Cancels the jobs, ignoring those that have ended.
void cancelJobs(const std::vector<std::string> &ids);

} // namespace simhost
