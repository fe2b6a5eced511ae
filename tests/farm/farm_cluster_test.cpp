// kova-host farm on a real Slurm cluster of one node, started by the test:
// a 600-frame bake in 6 chunks joins to the bytes of one run; a chunk made
// to fail is named with its frames and log, and farm run again renders only
// that chunk.
#include <gtest/gtest.h>

#include <map>

#include "farm_fixture.h"
#include "one_node_cluster.h"

namespace {

using namespace farm_test;

class FarmOnCluster : public BuildTreeFolder {
protected:
  HostRun farm(const std::string &scene, const fs::path &out) {
    // A watch that would never end is killed after three minutes.
    return kovaHost("farm " + shellArg(scene) + " --mdd " + shellArg(out.string()) +
                        " --frames 0-599 --chunk 100 --wait",
                    180);
  }
  std::map<std::string, fs::file_time_type> piecesWritten(const fs::path &pieces) {
    std::map<std::string, fs::file_time_type> written;
    for (const auto &entry : fs::directory_iterator(pieces))
      if (entry.path().extension() == ".mdd" && entry.is_regular_file())
        written[entry.path().filename().string()] = entry.last_write_time();
    return written;
  }
};

TEST_F(FarmOnCluster, BakesInChunksAndRendersAgainOnlyTheChunkThatFailed) {
  if (dir.string().rfind("/tmp/", 0) == 0)
    GTEST_SKIP() << "the build tree is under /tmp, which farm refuses as no node could read it";
  OneNodeCluster cluster;
  if (!cluster.failure().empty())
    GTEST_SKIP() << "Slurm cannot start on this machine: " << cluster.failure();
  // Slurm reads % and \ in its paths as patterns, a shell $(...) and quotes.
  fs::path shot = dir / "shot 100%j it's $(touch pwned) back\\slash\nline";
  std::string scene = exampleAt(30.0, (shot / "scene.json").string());
  HostRun whole = kovaHost("run " + shellArg(scene) + " --frames 0-599 --jobs 1 --mdd " +
                           shellArg((dir / "whole.mdd").string()));
  ASSERT_EQ(whole.status, 0) << whole.out;

  HostRun clean = farm(scene, dir / "clean.mdd");
  ASSERT_EQ(clean.status, 0) << clean.out;
  EXPECT_NE(clean.out.find("6 of 6 chunks done"), std::string::npos) << clean.out;
  EXPECT_EQ(readBytes(dir / "clean.mdd"), readBytes(dir / "whole.mdd"));

  // A folder where chunk 3's piece goes: its task renders, then cannot
  // put its piece in place.
  fs::path out = shot / "face.mdd";
  fs::path pieces = shot / "face.mdd.farm";
  fs::create_directories(pieces / "chunk-0003.mdd");
  HostRun failed = farm(scene, out);
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("chunk 3 (frames 300-399) failed"), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("Is a directory; its log: " + (pieces / "chunk-0003.log").string()),
            std::string::npos)
      << failed.out;
  EXPECT_FALSE(fs::exists(out));
  auto kept = piecesWritten(pieces);
  EXPECT_EQ(kept.size(), 5u);

  fs::remove(pieces / "chunk-0003.mdd");
  HostRun again = farm(scene, out);
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("1 of 6 chunks to render"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find(": the chunks 3\n"), std::string::npos) << again.out;
  auto after = piecesWritten(pieces);
  for (const auto &[name, written] : kept)
    EXPECT_EQ(after[name], written) << name << " was rendered again";
  EXPECT_EQ(readBytes(out), readBytes(dir / "whole.mdd"));
  for (const auto &entry : fs::recursive_directory_iterator(dir))
    EXPECT_NE(entry.path().filename(), "pwned") << entry.path();
}

} // namespace
