// kova-host farm against stand-ins for Slurm's commands: the scripts it
// submits, run as Slurm would run them, bake what one run bakes; reruns
// submit only the chunks whose pieces are missing or not whole; paths a node
// cannot read, failed submissions and failed chunks are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "commands/shell_words.h"
#include "fake_slurm.h"
#include "farm_fixture.h"

namespace {

using namespace farm_test;

bool contains(const std::vector<std::string> &words, const std::string &word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

class FarmSubmit : public BuildTreeFolder {
protected:
  void SetUp() override {
    BuildTreeFolder::SetUp();
    slurm = std::make_unique<FakeSlurm>(dir / "bin");
  }
  void TearDown() override {
    slurm.reset();
    BuildTreeFolder::TearDown();
  }

  // A watch that would never end is killed after a minute.
  HostRun farm(const std::string &scene, const fs::path &out, const std::string &more = "") {
    return kovaHost("farm " + shellArg(scene) + " --mdd " + shellArg(out.string()) + " " + more,
                    60);
  }
  // Runs the submitted task script for each chunk, in the bake's folder
  // with the task's id, as slurmd would.
  void renderChunks(int submission, const fs::path &folder, std::vector<int> chunks) {
    for (int chunk : chunks) {
      HostRun task = shellCommand("cd " + shellArg(folder.string()) +
                                  " && SLURM_ARRAY_TASK_ID=" + std::to_string(chunk) + " bash " +
                                  shellArg(slurm->script(submission).string()));
      ASSERT_EQ(task.status, 0) << task.out;
    }
  }
  std::string wholeRun(const std::string &scene, const std::string &frames) {
    fs::path whole = dir / "whole.mdd";
    HostRun run = kovaHost("run " + shellArg(scene) + " --frames=" + frames + " --jobs 1 --mdd " +
                           shellArg(whole.string()));
    EXPECT_EQ(run.status, 0) << run.out;
    return readBytes(whole);
  }

  std::unique_ptr<FakeSlurm> slurm;
};

// A folder whose name a shell would run if it were not quoted.
// Slurm reads % and \ in its own paths as patterns.
const std::string hostileName =
    "it's $(touch pwned) `touch pwned` \"q\" ;touch pwned\nline 100%j back\\slash";

// At every rate artists use, the chunks rendered by the submitted task
// script and joined by the join script give the bytes of one run, from a
// folder whose name holds quotes, command substitutions and a newline; a
// second farm finds every piece whole and submits the join alone.
TEST_F(FarmSubmit, ScriptsBakeWhatOneRunBakesAtEveryRate) {
  for (double fps : {24.0, 25.0, 29.97, 30.0, 60.0}) {
    SCOPED_TRACE(fps);
    fs::path folder = dir / (hostileName + std::to_string(fps));
    std::string scene = exampleAt(fps, (folder / "scene.json").string());
    fs::path out = folder / "out.mdd";
    fs::path pieces = folder / "out.mdd.farm";
    int before = slurm->submissions();
    // 550 frames from -25 in chunks of 100: the last chunk is shorter.
    HostRun sent = farm(scene, out, "--frames=-25-524 --chunk 100 --object Plane");
    ASSERT_EQ(sent.status, 0) << sent.out;
    EXPECT_NE(sent.out.find("6 of 6 chunks to render"), std::string::npos) << sent.out;
    std::vector<std::string> tasks = slurm->submission(before + 1);
    EXPECT_TRUE(contains(tasks, "--array=0-5"));
    EXPECT_TRUE(contains(tasks, "--chdir=" + pieces.string()));
    std::vector<std::string> join = slurm->submission(before + 2);
    EXPECT_TRUE(contains(join, "--dependency=afterok:" + std::to_string(101 + before)));

    renderChunks(before + 1, pieces, {0, 1, 2, 3, 4, 5});
    HostRun joined = shellCommand("cd " + shellArg(pieces.string()) + " && bash " +
                                  shellArg(slurm->script(before + 2).string()));
    ASSERT_EQ(joined.status, 0) << joined.out;
    EXPECT_EQ(readBytes(out), wholeRun(scene, "-25-524"));

    HostRun again = farm(scene, out, "--frames=-25-524 --chunk 100 --object Plane");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("0 of 6 chunks to render"), std::string::npos) << again.out;
    ASSERT_EQ(slurm->submissions(), before + 3) << "the join alone is submitted";
    EXPECT_FALSE(contains(slurm->submission(before + 3), "--kill-on-invalid-dep=yes"));
  }
  for (const auto &entry : fs::recursive_directory_iterator(dir))
    EXPECT_NE(entry.path().filename(), "pwned") << entry.path();
  EXPECT_FALSE(fs::exists("pwned"));
}

// A rerun submits exactly the chunks whose pieces are missing, cut short,
// hold other frames than the chunk's or are older than the scene.
TEST_F(FarmSubmit, ResubmitsOnlyChunksWhosePiecesAreNotWhole) {
  std::string scene = exampleAt(24.0);
  fs::path out = dir / "out.mdd";
  fs::path pieces = dir / "out.mdd.farm";
  ASSERT_EQ(farm(scene, out, "--frames 0-599").status, 0);
  renderChunks(1, pieces, {0, 1, 2, 3, 4, 5});
  fs::copy(pieces, dir / "kept");
  auto piece = [&](int chunk) { return pieces / ("chunk-000" + std::to_string(chunk) + ".mdd"); };
  struct Case {
    const char *what;
    std::function<void()> spoil;
    const char *array;
    int toRender;
  } cases[] = {
      {"two missing", [&] { fs::remove(piece(1)), fs::remove(piece(4)); }, "--array=1,4", 2},
      {"a run of missing and one cut short",
       [&] {
         fs::remove(piece(0));
         fs::remove(piece(1));
         fs::resize_file(piece(2), fs::file_size(piece(2)) - 1);
       },
       "--array=0-2", 3},
      {"another chunk's frames",
       [&] { fs::copy_file(piece(4), piece(5), fs::copy_options::overwrite_existing); },
       "--array=5", 1},
      {"written before the scene's last edit",
       [&] { fs::last_write_time(piece(2), fs::last_write_time(scene) - std::chrono::hours(1)); },
       "--array=2", 1},
      {"not a file",
       [&] {
         fs::remove(piece(3));
         fs::create_directory(piece(3));
       },
       "--array=3", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(pieces);
    fs::copy(dir / "kept", pieces);
    c.spoil();
    int before = slurm->submissions();
    HostRun again = farm(scene, out, "--frames 0-599");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find(std::to_string(c.toRender) + " of 6 chunks to render"),
              std::string::npos)
        << again.out;
    EXPECT_TRUE(contains(slurm->submission(before + 1), c.array));
  }
}

// Every file a node reads or writes must be where the nodes can see it:
// refused before anything is written or submitted, naming which one.
TEST_F(FarmSubmit, RefusesPathsTheNodesCannotRead) {
  std::string scene = exampleAt(30.0);
  char pattern[] = "/tmp/kova-farm-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  fs::path local = pattern;
  fs::copy_file(scene, local / "scene.json");
  fs::copy_file(testing_paths::pluginPath(), local / "kova.p");
  fs::create_directory_symlink(local, dir / "link");
  std::string face = testing_paths::testdata("lwo/facegen/meshExportLwo.lwo");
  std::string objectScene = (dir / "object.json").string();
  if (!face.empty()) {
    fs::copy_file(face, local / "face.lwo");
    std::ofstream(objectScene) << nlohmann::json{{"fps", 30},
                                                 {"frames", {0, 10}},
                                                 {"items",
                                                  {{{"name", "Face"},
                                                    {"mesh", (local / "face.lwo").string()},
                                                    {"displacement", {{"server", "Kova"}}}}}}};
  }
  std::string out = shellArg((dir / "out.mdd").string());
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {shellArg((local / "scene.json").string()) + " --mdd " + out,
       "the scene " + (local / "scene.json").string() + " is under /tmp"},
      {shellArg(scene) + " --mdd " + shellArg((local / "out.mdd").string()),
       "--mdd " + (local / "out.mdd").string() + " is under /tmp"},
      {shellArg(scene) + " --mdd " + shellArg((dir / "link" / "out.mdd").string()),
       "--mdd " + (dir / "link" / "out.mdd").string() + " is in /tmp through a link"},
      {"--plugin " + shellArg((local / "kova.p").string()) + " " + shellArg(scene) + " --mdd " +
           out,
       "the plug-in " + (local / "kova.p").string() + " is under /tmp"},
      {"--content /run/kova " + shellArg(scene) + " --mdd " + out,
       "the content directory /run/kova is under /run"},
      {face.empty() ? "" : shellArg(objectScene) + " --mdd " + out,
       "the scene's object file " + (local / "face.lwo").string() + " is under /tmp"},
  };
  for (const Case &c : cases) {
    if (c.arguments.empty())
      continue; // the test data is not beside the project
    SCOPED_TRACE(c.arguments);
    for (const char *dry : {"", " --dry-run"}) {
      HostRun run = kovaHost("farm " + c.arguments + dry);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("put it on a file system the nodes share"), std::string::npos);
      EXPECT_EQ(lines(run.out).size(), 1u) << "one message and nothing printed: " << run.out;
    }
  }
  EXPECT_EQ(slurm->submissions(), 0);
  EXPECT_FALSE(fs::exists(dir / "out.mdd.farm"));
  EXPECT_FALSE(fs::exists(local / "out.mdd.farm"));
  fs::remove_all(local);
}

// sbatch's own message is shown; an array whose join could not be
// submitted is cancelled, as nothing would join its pieces.
TEST_F(FarmSubmit, ReportsAFailedSubmissionAndCancelsAnArrayLeftWithoutItsJoin) {
  std::string scene = exampleAt(25.0);
  slurm->failSubmission(1, "sbatch: error: invalid partition specified: gpu");
  HostRun first = farm(scene, dir / "out.mdd", "--partition gpu");
  EXPECT_EQ(first.status, 1);
  EXPECT_NE(first.out.find("sbatch: error: invalid partition specified: gpu"), std::string::npos)
      << first.out;
  EXPECT_TRUE(contains(slurm->submission(1), "--partition=gpu"));
  EXPECT_EQ(slurm->submissions(), 1);

  slurm->failSubmission(3, "sbatch: error: Batch job submission failed: Job dependency problem");
  HostRun second = farm(scene, dir / "out.mdd");
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.out.find("Job dependency problem"), std::string::npos) << second.out;
  EXPECT_EQ(slurm->cancelled(), std::vector<std::string>{"102"});
  EXPECT_FALSE(fs::exists(dir / "out.mdd.farm" / "jobs")) << "no jobs to follow were recorded";
}

// --wait names each failed chunk with its frames, its log's last line and
// the log, cancels the join and fails; a farm sent while the earlier jobs
// still run is refused.
TEST_F(FarmSubmit, WaitNamesTheFailedChunkAndItsLog) {
  std::string scene = exampleAt(60.0);
  fs::path out = dir / "out.mdd";
  fs::path pieces = dir / "out.mdd.farm";
  ASSERT_EQ(farm(scene, out, "--frames 0-299").status, 0);
  renderChunks(1, pieces, {0, 2});
  std::ofstream(pieces / "chunk-0001.log") << "chunk 1: frames 100-199 on node7\n"
                                           << "kova-host: no space left on the scratch disk\n";
  slurm->queueSays("101_1 RUNNING\n101_2 COMPLETED\n102 PENDING\n");
  HostRun refused = farm(scene, out, "--frames 0-299 --wait");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("still queued or running"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("scancel 101 102"), std::string::npos) << refused.out;

  slurm->queueSays("103_1 FAILED\n104 PENDING\n");
  HostRun watched = farm(scene, out, "--frames 0-299 --wait");
  EXPECT_EQ(watched.status, 1);
  EXPECT_NE(watched.out.find("1 of 3 chunks to render"), std::string::npos) << watched.out;
  EXPECT_NE(watched.out.find("chunk 1 (frames 100-199) failed (FAILED): kova-host: no space left "
                             "on the scratch disk; its log: " +
                             (pieces / "chunk-0001.log").string()),
            std::string::npos)
      << watched.out;
  EXPECT_EQ(slurm->cancelled(), std::vector<std::string>{"104"});
  EXPECT_FALSE(fs::exists(out));
}

// A quoted word reads back, through a real shell, as the bytes given.
TEST(ShellWords, QuotedTextReadsBackThroughAShell) {
  for (std::string text : {"plain", "it's", "$(touch pwned)", "`id`", "a\nb", "'", "''\\'",
                           "\"$HOME\"", "*", "-n", " lead and trail "}) {
    SCOPED_TRACE(text);
    HostRun echoed = shellCommand("printf %s " + simhost::shellQuoted(text));
    EXPECT_EQ(echoed.status, 0);
    EXPECT_EQ(echoed.out, text);
  }
  EXPECT_EQ(simhost::shellCommandLine({"sbatch", "--chdir=/a b", "x.sh"}),
            "sbatch '--chdir=/a b' x.sh");
}

} // namespace
