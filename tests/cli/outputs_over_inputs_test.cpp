// kova-host ui and mdd-join refuse, before any work, an output that names one
// of their inputs, however it is written (a symbolic link, "./", "dir/..");
// the input keeps its bytes and nothing is left behind. mdd-join reads its
// pieces only when they are regular files whose counts fit their size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

#include "../output/gltf_fixture.h"
#include "../output/scratch_dir.h"
#include "host_runner.h"
#include "io/mdd_writer.h"

namespace {

namespace fs = std::filesystem;
using output_test::readText;

// Checks that kova-host refuses to write over what it reads, by comparing a whole folder before
// and after. SetUp fills a scratch folder with good inputs and links to them, then records every
// name and its bytes in before. expectRefused runs one command and requires exit status 1, a
// single line of output with the expected text, and a folder equal to that record. A test that
// adds files of its own must take the record again first, and a run that is meant to succeed has
// to come after the refusals.
std::string quoted(const std::string &path) {
  std::string word = "'";
  word += path;
  word += "'";
  return word;
}

class OutputsOverInputs : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directory(dir.path() / "out");
    fs::copy_file(testing_paths::sourcePath("examples/example.json"), path("scene.json"));
    // The tests aim outputs at the plugin too, so they work on a copy and the built plugin is
    // never the target.
    fs::copy_file(testing_paths::pluginPath(), path("kcopy.p"));
    std::ofstream(path("edit.ui")) << "tab \"common\"\n";
    // The target is a relative name, which is resolved from the link's own folder, so it means the
    // scene.json next to it.
    fs::create_symlink("scene.json", path("link.json"));
    std::vector<simhost::Point> three(3);
    // One frame each, at 0.0 and 0.1, with the same three points: pieces that can be joined, as
    // the last step of the join test does.
    simhost::writeMdd(path("a.mdd"), {0.0}, {three});
    simhost::writeMdd(path("b.mdd"), {0.1}, {three});
    fs::create_symlink("b.mdd", path("link.mdd"));
    output_test::writeLiftedTriangle(path("tri.gltf"), "tri.bin");
    // Has to stay last, so that the record holds everything made above.
    before = contents();
  }

  std::string path(const std::string &name) const { return dir.file(name); }
  // Every name in the folder and in out/ with its bytes (a link as its target).
  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> files;
    // is_regular_file follows links, so a link to a file is recorded with its target's bytes.
    // Folders and the named pipe get an empty text; the pipe must not be opened, as reading it
    // would wait for a writer.
    for (const auto &entry : fs::recursive_directory_iterator(dir.path()))
      files[fs::relative(entry.path(), dir.path()).string()] =
          entry.is_regular_file() ? readText(entry.path().string()) : "";
    return files;
  }
  void expectRefused(const std::string &arguments, const std::string &says) {
    HostRun run = kovaHost(arguments, 60);
    EXPECT_EQ(run.status, 1) << arguments << "\n" << run.out;
    EXPECT_EQ(lines(run.out).size(), 1u) << arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(says), std::string::npos) << arguments << "\n" << run.out;
    EXPECT_EQ(contents(), before) << arguments;
  }

  output_test::ScratchDir dir;
  std::map<std::string, std::string> before;
};

TEST_F(OutputsOverInputs, UiRefusesEveryOutputOverAnInput) {
  std::string ui = "--plugin " + quoted(path("kcopy.p")) + " ui " + quoted(path("scene.json")) +
                   " --script " + quoted(path("edit.ui"));
  std::string uiObject = "--plugin " + quoted(path("kcopy.p")) + " ui " + quoted(path("tri.gltf")) +
                         " --script " + quoted(path("edit.ui"));
  // In the message the option and the output as typed stand before this text, and the input it
  // would destroy stands after it.
  std::string overwrite = ": that would overwrite ";
  struct Case {
    std::string arguments;
    std::string says;
  };
  // The spellings differ but the file is the same: link.json leads to scene.json, and
  // out/../tri.bin is tri.bin because out exists. tri.bin is not on the command line; it counts as
  // an input because tri.gltf uses it. In the last case neither name is an input and x.json does
  // not exist yet, but two outputs share it.
  const Case cases[] = {
      {ui + " --dump " + quoted(path("scene.json")),
       "--dump " + path("scene.json") + overwrite + path("scene.json")},
      {ui + " --save " + quoted(path("link.json")), overwrite + path("scene.json")},
      {ui + " --dump " + quoted(dir.path().string() + "/./kcopy.p"), overwrite + path("kcopy.p")},
      {ui + " --save " + quoted(path("edit.ui")), overwrite + path("edit.ui")},
      {ui + " --png " + quoted(path("scene.json")), "--png " + path("scene.json") + overwrite},
      {uiObject + " --dump " + quoted(dir.path().string() + "/out/../tri.bin"),
       overwrite + path("tri.bin")},
      {uiObject + " --save " + quoted(path("tri.gltf")), overwrite + path("tri.gltf")},
      {ui + " --dump " + quoted(path("out/x.json")) + " --save " + quoted(path("out/x.json")),
       "names the same file as"},
  };
  for (const Case &c : cases)
    expectRefused(c.arguments, c.says);
}

TEST_F(OutputsOverInputs, MddJoinRefusesAnOutputOverAPieceOrThePlugin) {
  std::string join = "--plugin " + quoted(path("kcopy.p")) + " mdd-join " + quoted(path("a.mdd")) +
                     " " + quoted(path("link.mdd")) + " -o ";
  std::string overwrite = ": that would overwrite ";
  expectRefused(join + quoted(path("a.mdd")), "-o " + path("a.mdd") + overwrite + path("a.mdd"));
  // The output is b.mdd and the piece was given as link.mdd; the message names the piece as it was
  // typed.
  expectRefused(join + quoted(path("b.mdd")), overwrite + path("link.mdd"));
  expectRefused(join + quoted(dir.path().string() + "/./a.mdd"), overwrite + path("a.mdd"));
  expectRefused(join + quoted(path("kcopy.p")), overwrite + path("kcopy.p"));

  // The same pieces with a free output name must join, which shows that the refusals above come
  // from the output alone.
  HostRun joined = kovaHost(join + quoted(path("out/ab.mdd")));
  EXPECT_EQ(joined.status, 0) << joined.out;
  // 8 header bytes, two times of 4 bytes, and two frames of 3 points at 12 bytes, 36 each: 8 + 8 +
  // 72 = 88.
  EXPECT_EQ(readText(path("out/ab.mdd")).size(), 8u + 2 * 4 + 2 * 36);
}

// 2^30 frames of 1,431,655,765 points need 2^64 + 8 bytes, which 64-bit
// arithmetic wraps round to 8: the header's own size.
TEST_F(OutputsOverInputs, MddJoinRefusesAWrappingHeaderAndAPipe) {
  // The counts are big-endian: 0x40000000 frames and 0x55555555 points. A frame takes 4 + 12 x
  // 1,431,655,765 = 2^34 bytes, and 2^30 of them make 2^64. The length 8 is passed because the
  // text holds zero bytes, at which a plain C string would end.
  std::ofstream(path("wrap.mdd"), std::ios::binary)
      << std::string("\x40\x00\x00\x00\x55\x55\x55\x55", 8);
  ASSERT_EQ(::mkfifo(path("pipe.mdd").c_str(), 0600), 0);
  // The two new files have to be in the record, or each refusal below would look like a changed
  // folder.
  before = contents();
  std::string join = "mdd-join " + quoted(path("a.mdd")) + " ";
  expectRefused(join + quoted(path("wrap.mdd")) + " -o " + quoted(path("out/j.mdd")),
                path("wrap.mdd") +
                    ": 1073741824 frames of 1431655765 points need more than 2^64 bytes, the "
                    "file has 8");
  expectRefused(join + quoted(path("pipe.mdd")) + " -o " + quoted(path("out/j.mdd")),
                path("pipe.mdd") + ": cannot read the file: it is not a regular file");
}

} // namespace
