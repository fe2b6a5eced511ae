// Writing the batch scripts of a farm bake, every outside word quoted.
#include "commands/farm_scripts.h"

#include <sstream>

#include "commands/farm_plan.h"
#include "commands/shell_words.h"

namespace simhost {

namespace {

// The shell variables every script starts with; the options that refer to
// them follow in globalOptions.
void assignCommon(std::ostream &script, const FarmJob &job) {
  script << "kova_host=" << shellQuoted(job.kovaHost) << "\n"
         << "plugin=" << shellQuoted(job.plugin) << "\n"
         << "folder=" << shellQuoted(job.folder) << "\n";
  if (!job.contentDir.empty())
    script << "content=" << shellQuoted(job.contentDir) << "\n";
}

std::string globalOptions(const FarmJob &job) {
  return job.contentDir.empty() ? "--plugin=\"$plugin\""
                                : "--plugin=\"$plugin\" --content=\"$content\"";
}

// The shell and the strictness both scripts share, and the job's name as
// an #SBATCH line, which holds no outside text. The script sends its output
// to its log itself: Slurm reads % and \ in an --output path, the folder's
// included, as its own patterns.
void open(std::ostream &script, const char *purpose, const char *jobName) {
  script << "#!/bin/bash\n"
         << purpose << "#SBATCH --job-name=" << jobName << "\n"
         << "#SBATCH --output=/dev/null\n"
         << "set -eu\n";
}

} // namespace

std::string chunkTaskScript(const FarmJob &job) {
  std::ostringstream script;
  open(script,
       "# A Kova farm bake: task N of this job array renders chunk N of the frames\n"
       "# into its own piece, chunk-NNNN.mdd in the bake's folder (written whole or\n"
       "# not at all), with its log beside it.\n",
       "kova-farm");
  assignCommon(script, job);
  script << "scene=" << shellQuoted(job.scene) << "\n";
  if (!job.objectName.empty())
    script << "object=" << shellQuoted(job.objectName) << "\n";
  script << "range_first=" << job.frames.first << "\n"
         << "range_last=" << job.frames.last << "\n"
         << "chunk_frames=" << job.chunkFrames << "\n"
         << "chunk=${SLURM_ARRAY_TASK_ID:?this script runs as a task of a Slurm job array}\n"
         << "if [[ ! $chunk =~ ^(0|[1-9][0-9]*)$ ]]; then\n"
         << "  echo \"SLURM_ARRAY_TASK_ID is not a chunk number\" >&2\n"
         << "  exit 2\n"
         << "fi\n"
         << "first=$((range_first + chunk * chunk_frames))\n"
         << "last=$((first + chunk_frames - 1))\n"
         << "if ((last > range_last)); then last=$range_last; fi\n"
         << "printf -v piece '%s/chunk-%04d.mdd' \"$folder\" \"$chunk\"\n"
         << "printf -v log '%s/chunk-%04d.log' \"$folder\" \"$chunk\"\n"
         << "exec >\"$log\" 2>&1\n"
         << "echo \"chunk $chunk: frames $first-$last on $(hostname)\"\n"
         << "exec \"$kova_host\" " << globalOptions(job) << " run \"$scene\""
         << (job.objectName.empty() ? "" : " --object=\"$object\"")
         << " --frames=\"$first-$last\" --mdd=\"$piece\" --jobs=\"${SLURM_CPUS_PER_TASK:-1}\"\n";
  return script.str();
}

std::string joinScript(const FarmJob &job) {
  std::ostringstream script;
  open(script,
       "# A Kova farm bake: joins the pieces of every chunk, in frame order, into\n"
       "# the output, once the job array has rendered them all.\n",
       "kova-farm-join");
  assignCommon(script, job);
  script << "output=" << shellQuoted(job.output) << "\n"
         << "exec >\"$folder/join.log\" 2>&1\n"
         << "pieces=()\n"
         << "for ((chunk = 0; chunk < " << chunkCount(job.frames, job.chunkFrames)
         << "; chunk++)); do\n"
         << "  printf -v piece '%s/chunk-%04d.mdd' \"$folder\" \"$chunk\"\n"
         << "  pieces+=(\"$piece\")\n"
         << "done\n"
         << "exec \"$kova_host\" " << globalOptions(job)
         << " mdd-join \"${pieces[@]}\" --output=\"$output\"\n";
  return script.str();
}

} // namespace simhost
