// kova-host farm: plans the chunks, writes the job scripts, submits and watches.
#include "commands/farm_command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "commands/farm_paths.h"
#include "commands/farm_plan.h"
#include "commands/farm_scripts.h"
#include "commands/farm_watch.h"
#include "commands/interruption.h"
#include "commands/output_checks.h"
#include "commands/scene_displacements.h"
#include "commands/shell_words.h"
#include "commands/slurm_client.h"
#include "host.h"
#include "io/atomic_file.h"
#include "io/scene_source.h"
#include "plugin/displacement_server.h"

namespace simhost {

namespace {

namespace fs = std::filesystem;

// Slurm's largest MaxArraySize allows task ids up to this.
constexpr long long mostChunks = 4000000;

// What the scene gives the bake: its frames, and the size of the object.
struct SceneFacts {
  // The range from the options when one was given, otherwise the scene's first to last frame.
  FrameRange frames;
  double fps = 0;
  // The point count of the chosen object's mesh; it sets the size of the MDD files and is part of
  // the check of each piece.
  std::size_t points = 0;
  std::vector<std::string> inputs; // every file a task reads
};

// Opens the scene with a host and the plug-in in this process, just to learn its facts; the host
// is gone again when this returns.
SceneFacts readScene(const FarmOptions &options) {
  Host host;
  SceneFile scene = openSceneOrObject(options.input, host.scene(), -1, options.contentDir);
  DisplacementServer server(host, options.plugin);
  // Has to come before the search below, which looks through the displacements applied to the
  // host.
  applySceneDisplacements(host, server, scene);
  const AppliedDisplacement *chosen = nullptr;
  // The first match wins: without an object name that is the first displacement in the host's
  // list, with one the first whose object has exactly that name.
  for (const auto &applied : host.displacements())
    if (!chosen && (options.objectName.empty() || applied->object->name == options.objectName))
      chosen = applied.get();
  if (!chosen)
    throw std::runtime_error(options.input + ": " +
                             (options.objectName.empty()
                                  ? std::string("no object carries the Kova displacement")
                                  : "--object \"" + options.objectName +
                                        "\": no object of that name carries the Kova "
                                        "displacement"));
  SceneFacts facts;
  facts.frames =
      options.frames.value_or(FrameRange{host.scene().firstFrame, host.scene().lastFrame});
  facts.fps = host.scene().framesPerSecond;
  facts.points = chosen->object->mesh->points.size();
  facts.inputs = scene.inputs;
  return facts;
}

// When the newest of the files was written; the pieces of an earlier farm
// from before an edit of the scene are then rendered again.
fs::file_time_type newestWrite(const std::vector<std::string> &inputs, const std::string &plugin) {
  // Starting from the smallest time lets any readable file replace it. A file whose time cannot be
  // read is passed over.
  fs::file_time_type newest = fs::file_time_type::min();
  std::vector<std::string> files = inputs;
  files.push_back(plugin);
  for (const std::string &file : files) {
    std::error_code error;
    fs::file_time_type written = fs::last_write_time(file, error);
    if (!error)
      newest = std::max(newest, written);
  }
  return newest;
}

// The size of an MDD file: two 4-byte counts, a 4-byte time for each frame and three 4-byte floats
// for each point of each frame. 10 frames of 100 points take 8 + 40 + 12000 = 12048 bytes. The
// casts make the products 64-bit or wider.
std::uintmax_t mddBytes(std::size_t frames, std::size_t points) {
  return 8 + 4 * std::uintmax_t(frames) + 12 * std::uintmax_t(points) * frames;
}

// The job as the scripts give it, every file checked to be where a node
// can read it.
FarmJob jobForNodes(const FarmOptions &options, const SceneFacts &scene) {
  FarmJob job;
  job.kovaHost = pathForNodes("kova-host", options.kovaHost);
  job.plugin = pathForNodes("the plug-in", options.plugin);
  job.scene = pathForNodes("the scene", options.input);
  // Called for its check alone: it throws for a path the nodes cannot reach, and the path it
  // returns is dropped.
  for (const std::string &input : scene.inputs)
    pathForNodes("the scene's object file", input);
  if (!options.contentDir.empty())
    job.contentDir = pathForNodes("the content directory", options.contentDir);
  job.output = pathForNodes("--mdd", options.mddPath);
  job.objectName = options.objectName;
  // Derived from the absolute output path, so the same output leads to the same folder, where a
  // later run finds the pieces and the jobs file again.
  job.folder = farmFolderFor(job.output);
  job.frames = scene.frames;
  job.chunkFrames = options.chunkFrames;
  return job;
}

// The checks build on each other: the chunk length and the frame range are known to be usable
// before chunkCount works with them.
void checkPlan(const FarmOptions &options, const SceneFacts &scene) {
  if (options.chunkFrames < 1)
    throw std::runtime_error("--chunk " + std::to_string(options.chunkFrames) +
                             ": a chunk holds at least one frame");
  if (std::string why = frameRangeFault(scene.frames); !why.empty())
    throw std::runtime_error(options.input + ": its frames: " + why);
  long long chunks = chunkCount(scene.frames, options.chunkFrames);
  if (chunks > mostChunks)
    throw std::runtime_error("--chunk " + std::to_string(options.chunkFrames) + ": " +
                             std::to_string(chunks) + " chunks, more than a Slurm array holds (" +
                             std::to_string(mostChunks) + "); take longer chunks");
  // The output is compared with the files the tasks read, and the plug-in and this program count
  // among them.
  std::vector<std::string> inputs = scene.inputs;
  inputs.push_back(options.plugin);
  inputs.push_back(options.kovaHost);
  checkOutputsDistinct({{"--mdd", options.mddPath}}, inputs);
}

// "0-2,5,7-9": the chunks' indices, increasing, as sbatch --array reads them.
std::string arrayRanges(const std::vector<FarmChunk> &chunks) {
  std::string ranges;
  for (std::size_t i = 0; i < chunks.size();) {
    std::size_t j = i;
    // Compares the chunks' own indices, not their places in the list, because whole pieces have
    // been left out. For indices 3, 4, 8 the first round runs from 3 to 4 and adds "3-4", the
    // second adds ",8".
    while (j + 1 < chunks.size() && chunks[j + 1].index == chunks[j].index + 1)
      ++j;
    ranges += (ranges.empty() ? "" : ",") + std::to_string(chunks[i].index);
    if (j > i)
      ranges += "-" + std::to_string(chunks[j].index);
    i = j + 1;
  }
  return ranges;
}

struct Submission {
  std::vector<std::string> tasks; // sbatch's options for the array; empty: no array
  std::vector<std::string> join;  // for the join, before its dependency on the array
};

const char *const tasksScriptName = "tasks.sh";
const char *const joinScriptName = "join.sh";
// One line with the array's id and the join's, written by submit and read back by
// refuseRunningJobs on the next run.
const char *const jobsFileName = "jobs";

// The options known before anything is submitted. The dry run and the real submission both start
// from this plan, so they show and use the same words.
Submission submission(const FarmOptions &options, const FarmJob &job,
                      const std::vector<FarmChunk> &toRender) {
  std::vector<std::string> common = {"--chdir=" + job.folder};
  if (!options.partition.empty())
    common.push_back("--partition=" + options.partition);
  Submission plan;
  if (!toRender.empty()) {
    plan.tasks = common;
    plan.tasks.push_back("--array=" + arrayRanges(toRender));
  }
  plan.join = common;
  return plan;
}

// An empty arrayId means that no array was submitted: the join then gets no dependency and need
// not wait for anything.
std::vector<std::string> joinOptions(const Submission &plan, const std::string &arrayId) {
  std::vector<std::string> options = plan.join;
  if (!arrayId.empty()) {
    // A failed task then cancels the join instead of leaving it pending.
    options.push_back("--dependency=afterok:" + arrayId);
    options.push_back("--kill-on-invalid-dep=yes");
  }
  return options;
}

// The headings start with "#", so they read as shell comments among the scripts and commands.
void printDryRun(std::ostream &out, const FarmJob &job, const Submission &plan,
                 const std::vector<FarmChunk> &toRender, std::size_t chunks) {
  std::string tasksPath = job.folder + "/" + tasksScriptName;
  std::string joinPath = job.folder + "/" + joinScriptName;
  out << "# " << toRender.size() << " of " << chunks << " chunks to render\n";
  if (!toRender.empty())
    out << "# " << shellCommandLine({tasksPath}) << "\n" << chunkTaskScript(job) << "\n";
  out << "# " << shellCommandLine({joinPath}) << "\n" << joinScript(job) << "\n";
  out << "# submitted with\n";
  std::vector<std::string> sbatch = {"sbatch", "--parsable"};
  if (!toRender.empty()) {
    std::vector<std::string> words = sbatch;
    words.insert(words.end(), plan.tasks.begin(), plan.tasks.end());
    words.push_back(tasksPath);
    out << shellCommandLine(words) << "\n";
  }
  std::vector<std::string> words = sbatch;
  // The array's real id is known only once sbatch has answered, so a placeholder stands in the
  // join's dependency.
  std::vector<std::string> join = joinOptions(plan, toRender.empty() ? "" : "ARRAY_JOB_ID");
  words.insert(words.end(), join.begin(), join.end());
  words.push_back(joinPath);
  out << shellCommandLine(words) << "\n";
}

void writeScript(const std::string &path, const std::string &text) {
  AtomicFile file(path);
  file.write(text);
  file.commit();
  // Adds the execute bits to the permissions the file already has, and only after commit, when the
  // new script is in place.
  fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
}

// An earlier farm of the same output whose jobs have not ended: submitting
// again would render the same chunks twice.
void refuseRunningJobs(const std::string &folder) {
  std::ifstream jobs(folder + "/" + jobsFileName);
  std::string arrayId, joinId;
  // No jobs file, or one without two words in it, means there is no earlier farm to wait for.
  if (!(jobs >> arrayId >> joinId))
    return;
  // Turns the "-" that submit writes for a missing array back into an empty id.
  if (arrayId == "-")
    arrayId.clear();
  std::optional<ArrayAndJobStates> states = queryStates(arrayId, joinId);
  if (!states)
    return;
  bool waiting = states->job && states->job->outcome == JobOutcome::waiting;
  // One waiting task is enough to refuse, even when the others have ended.
  for (const auto &[task, state] : states->tasks)
    waiting = waiting || state.outcome == JobOutcome::waiting;
  if (waiting)
    throw std::runtime_error(
        folder + ": the jobs of an earlier farm of this output (" +
        (arrayId.empty() ? joinId : arrayId + " and " + joinId) +
        ") are still queued or running; wait for them to end, or cancel them with scancel " +
        (arrayId.empty() ? joinId : arrayId + " " + joinId) + ", then run farm again");
}

struct Submitted {
  std::string arrayId;
  std::string joinId;
};

// The array goes first because the join's dependency needs its id. withArray is false when all the
// pieces are already whole, and then only the join is submitted.
Submitted submit(const FarmJob &job, const Submission &plan, bool withArray) {
  Submitted ids;
  if (withArray)
    ids.arrayId = submitBatch(plan.tasks, job.folder + "/" + tasksScriptName);
  try {
    ids.joinId = submitBatch(joinOptions(plan, ids.arrayId), job.folder + "/" + joinScriptName);
  } catch (const std::runtime_error &) {
    // No join would follow the array: its pieces would wait for a farm
    // that the user cannot run again until the array has ended.
    cancelJobs({ids.arrayId});
    throw;
  }
  // Written once both ids are known, so a failed submission does not replace the record of an
  // earlier farm. With no array and join 812 the line is "- 812"; the dash keeps the two words
  // that refuseRunningJobs expects.
  AtomicFile jobs(job.folder + "/" + jobsFileName);
  jobs.write((ids.arrayId.empty() ? "-" : ids.arrayId) + " " + ids.joinId + "\n");
  jobs.commit();
  return ids;
}

// The output counts all frames, the pieces only those still to render. With 10 frames of 100
// points in chunks of 4, 4 and 2, the output takes 12048 bytes and the pieces 4824 + 4824 + 2416 =
// 12064, the 16 more being two extra headers.
void checkRoomFor(const FarmJob &job, const SceneFacts &scene,
                  const std::vector<FarmChunk> &toRender) {
  std::uintmax_t whole = mddBytes(std::size_t(scene.frames.count()), scene.points);
  std::uintmax_t pieces = 0;
  for (const FarmChunk &chunk : toRender)
    pieces += mddBytes(std::size_t(chunk.frames.count()), scene.points);
  checkOutputsFit(
      {{"--mdd", job.output, false, whole}, {"the pieces in", job.folder, false, pieces}});
}

void writeScripts(const FarmJob &job) {
  if (fs::exists(job.folder) && !fs::is_directory(job.folder))
    throw std::runtime_error(job.folder + ": not a folder, but farm keeps the bake's pieces there");
  fs::create_directories(job.folder);
  // Before the scripts are written, so those of a farm still under way are not replaced. The
  // folder has to be known by then, as the jobs file is in it.
  refuseRunningJobs(job.folder);
  writeScript(job.folder + "/" + tasksScriptName, chunkTaskScript(job));
  writeScript(job.folder + "/" + joinScriptName, joinScript(job));
}

void printSubmitted(std::ostream &out, const FarmJob &job, const Submitted &ids,
                    const std::vector<FarmChunk> &toRender, std::size_t chunks) {
  out << "farm: " << toRender.size() << " of " << chunks << " chunks to render, " << job.chunkFrames
      << " frames each, in " << job.folder << "\n";
  if (!ids.arrayId.empty())
    out << "Submitted job " << ids.arrayId << ": the chunks " << arrayRanges(toRender) << "\n";
  out << "Submitted job " << ids.joinId << ": the join into " << job.output
      << (ids.arrayId.empty() ? "" : ", once job " + ids.arrayId + " has succeeded") << "\n";
  // Shows the job ids at once, since the wait that may follow can be long.
  out.flush();
}

void watch(const FarmWatch &watch, std::ostream &err) {
  try {
    watchFarm(watch, err);
  } catch (const Interrupted &) {
    // With array 812 and join 813 the hint reads "squeue -j 812,813"; without an array it names
    // the join alone.
    err << "farm: stopped watching; the jobs go on (squeue -j " << watch.arrayId
        << (watch.arrayId.empty() ? "" : ",") << watch.joinId << ")\n";
    // Passed on so that runFarm does not go on to report the frames as joined.
    throw;
  }
}

} // namespace

void runFarm(const FarmOptions &options, std::ostream &out, std::ostream &err) {
  SceneFacts scene = readScene(options);
  checkPlan(options, scene);
  FarmJob job = jobForNodes(options, scene);
  std::vector<FarmChunk> chunks = cutIntoChunks(scene.frames, options.chunkFrames);
  // What a piece must agree with to be kept: the frame rate, the point count and the newest write
  // among the scene's files and the plug-in.
  PieceCheck check{scene.fps, scene.points, newestWrite(scene.inputs, options.plugin)};
  // Used twice: here to choose the chunks to render, and later by the watch. It refers to job and
  // check, which live until runFarm returns, after the watch has ended.
  auto pieceWhole = [&](const FarmChunk &chunk) {
    return pieceIsWhole(job.folder + "/" + pieceName(chunk.index), chunk, check);
  };
  // Leaving out the whole pieces is what lets a second run resume: if 2 of 10 are missing, only
  // those 2 are sent. If none is missing the list is empty and the join runs alone.
  std::vector<FarmChunk> toRender;
  std::copy_if(chunks.begin(), chunks.end(), std::back_inserter(toRender),
               [&](const FarmChunk &chunk) { return !pieceWhole(chunk); });
  Submission plan = submission(options, job, toRender);
  // Has to stay ahead of the steps below, which create the folder, write the scripts and submit.
  // The checks for free space and for running jobs are skipped with them.
  if (options.dryRun)
    return printDryRun(out, job, plan, toRender, chunks.size());

  checkRoomFor(job, scene, toRender);
  writeScripts(job);
  Submitted ids = submit(job, plan, !toRender.empty());
  printSubmitted(out, job, ids, toRender, chunks.size());
  if (!options.wait)
    return;
  watch({ids.arrayId, ids.joinId, toRender, int(chunks.size()), job.folder, job.output,
         std::size_t(scene.frames.count()), scene.points, pieceWhole, options.progress},
        err);
  // Reached only when the watch has returned without throwing.
  out << job.output << ": " << scene.frames.count() << " frames joined from " << chunks.size()
      << " chunks\n";
}

} // namespace simhost
