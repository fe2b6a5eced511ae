// Submitting, following and cancelling Slurm jobs through the client commands.
#include "commands/slurm_client.h"

#include <sstream>
#include <stdexcept>
#include <utility>

#include "commands/program_run.h"

namespace simhost {

namespace {

// One row of the table below; name is compared whole, so it has to be spelled exactly as the first
// word of a reported state.
struct StateName {
  const char *name;
  JobOutcome outcome;
};

// Only final states are listed. PENDING or RUNNING is not found and counts as waiting, and so
// would a final state missing here: its job would look unfinished at every query.
constexpr StateName stateNames[] = {
    {"COMPLETED", JobOutcome::succeeded}, {"FAILED", JobOutcome::failed},
    {"CANCELLED", JobOutcome::failed},    {"TIMEOUT", JobOutcome::failed},
    {"NODE_FAIL", JobOutcome::failed},    {"OUT_OF_MEMORY", JobOutcome::failed},
    {"BOOT_FAIL", JobOutcome::failed},    {"DEADLINE", JobOutcome::failed},
    {"PREEMPTED", JobOutcome::failed},    {"REVOKED", JobOutcome::failed},
    {"SPECIAL_EXIT", JobOutcome::failed},
};

// Without a newline, find gives npos and substr takes the whole text. Empty text, or text that
// begins with a newline, becomes "no message", so an error never ends in a bare colon.
std::string firstLine(const std::string &text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "no message" : line;
}

// The list form --jobs takes: {"12", "15"} becomes "12,15".
std::string joined(const std::vector<std::string> &ids) {
  std::string list;
  for (const std::string &id : ids)
    list += (list.empty() ? "" : ",") + id;
  return list;
}

// Adds one line of "JOBID STATE": JOBID is "A_K" for task K of array A,
// STATE may carry more words ("CANCELLED by 0").
void addStateLine(const std::string &line, const std::string &arrayId, const std::string &jobId,
                  ArrayAndJobStates &states) {
  // Splitting at whitespace drops the extra words: "12_3 CANCELLED by 0" gives id "12_3" and state
  // "CANCELLED", which the table can match. A line with fewer than two words adds nothing.
  std::istringstream words(line);
  std::string id, state;
  if (!(words >> id >> state))
    return;
  JobState parsed{state, outcomeOfState(state)};
  std::size_t underscore = id.find('_');
  // For array "12", "12_3" sets arrayKnown and tasks[3]. "12_[5-99]" sets arrayKnown too, but the
  // digits test below keeps it out of tasks.
  if (underscore != std::string::npos && id.substr(0, underscore) == arrayId) {
    states.arrayKnown = true;
    std::string task = id.substr(underscore + 1);
    // At most nine digits, so the largest value is 999999999, which fits an int, and std::stoi
    // cannot throw.
    if (!task.empty() && task.find_first_not_of("0123456789") == std::string::npos &&
        task.size() < 10)
      states.tasks[std::stoi(task)] = parsed;
  } else if (!jobId.empty() && id == jobId) {
    states.job = parsed;
  }
}

ArrayAndJobStates parseStates(const std::string &text, const std::string &arrayId,
                              const std::string &jobId) {
  ArrayAndJobStates states;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    addStateLine(line, arrayId, jobId, states);
  return states;
}

// squeue says this when none of the jobs asked for is in its view.
bool noSuchJob(const ProgramResult &result) {
  return result.err.find("Invalid job id") != std::string::npos;
}

} // namespace

JobOutcome outcomeOfState(const std::string &state) {
  for (const StateName &entry : stateNames)
    if (state == entry.name)
      return entry.outcome;
  return JobOutcome::waiting;
}

std::string submitBatch(const std::vector<std::string> &options, const std::string &script) {
  std::vector<std::string> words = {"sbatch", "--parsable"};
  words.insert(words.end(), options.begin(), options.end());
  // The script comes after the options, because sbatch hands the words that follow it to the
  // script as arguments.
  words.push_back(script);
  ProgramResult result = runProgram(words);
  if (!result.started)
    throw std::runtime_error("sbatch could not be started: Slurm's client commands must be on "
                             "PATH (Debian: apt-get install slurm-client)");
  // --parsable prints "ID" or "ID;CLUSTER".
  std::string id = result.out.substr(0, result.out.find_first_of(";\n"));
  // A zero status is not enough: the id goes into later --jobs lists, so only digits are accepted.
  if (result.status != 0 || id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
    throw std::runtime_error("sbatch " + script + ": " + firstLine(result.err));
  return id;
}

std::optional<ArrayAndJobStates> queryStates(const std::string &arrayId, const std::string &jobId) {
  std::vector<std::string> ids;
  for (const std::string &id : {arrayId, jobId})
    if (!id.empty())
      ids.push_back(id);
  // Nothing was asked, so the answer is an empty record and not nullopt, which would mean that
  // Slurm could not be asked.
  if (ids.empty())
    return ArrayAndJobStates{};
  // --array gives each task a line of its own, --states=all keeps finished jobs in the output, and
  // %T prints the long state names the table holds.
  ProgramResult queue = runProgram({"squeue", "--noheader", "--array", "--states=all",
                                    "--jobs=" + joined(ids), "--format=%i %T"});
  // "Invalid job id" is an answer, although the status is not zero: the ids may have left squeue's
  // view, so sacct is asked next.
  if (!queue.started || (queue.status != 0 && !noSuchJob(queue)))
    return std::nullopt;
  ArrayAndJobStates states = parseStates(queue.out, arrayId, jobId);
  // An id that was not asked for counts as seen, so its absence alone does not cause a call to
  // sacct.
  bool arraySeen = arrayId.empty() || states.arrayKnown;
  bool jobSeen = jobId.empty() || states.job;
  if (arraySeen && jobSeen)
    return states;
  // Finished jobs leave squeue's view after MinJobAge; the accounting keeps
  // them, where the cluster has it.
  ProgramResult accounting =
      runProgram({"sacct", "--noheader", "--allocations", "--parsable2",
                  "--delimiter= ", "--jobs=" + joined(ids), "--format=JobID,State"});
  if (accounting.started && accounting.status == 0) {
    // The blank delimiter gives sacct's lines the same shape as squeue's, so one parser reads
    // both. Where both report a task or the job, squeue's state stays: emplace does not overwrite.
    ArrayAndJobStates kept = parseStates(accounting.out, arrayId, jobId);
    for (auto &[task, state] : kept.tasks)
      states.tasks.emplace(task, state);
    states.arrayKnown = states.arrayKnown || kept.arrayKnown;
    if (!states.job)
      states.job = kept.job;
  }
  return states;
}

void cancelJobs(const std::vector<std::string> &ids) {
  std::vector<std::string> words = {"scancel"};
  for (const std::string &id : ids)
    if (!id.empty())
      words.push_back(id);
  // words already holds "scancel", so a size of 1 means that no id was left and nothing is run.
  // The result is dropped, so a failed cancel is not reported to the caller.
  if (words.size() > 1)
    runProgram(words);
}

} // namespace simhost
