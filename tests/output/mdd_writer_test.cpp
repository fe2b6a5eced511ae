/*
 * Checks the bytes of finished MDD files and what is left in the directory after success, misuse
 * or an I/O failure. Files are written either in one call with writeMdd or frame by frame through
 * an MddWriter, then read back whole and decoded at computed offsets. The target name appears at
 * commit; a writer destroyed before that must remove its temporary file and leave an earlier file
 * at the same path untouched. Directory listings are therefore taken after the writers have gone
 * out of scope.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <unistd.h>

#include "file_size_limit.h"
#include "io/mdd_writer.h"
#include "scratch_dir.h"

namespace {

using output_test::FileSizeLimit;
using output_test::readBytes;
using output_test::ScratchDir;
using simhost::MddWriter;
using simhost::Point;
using simhost::writeMdd;
using testing::ElementsAre;
using testing::IsEmpty;

// Puts four bytes together with the most significant first, so 0x40 0x20 0 0 gives 0x40200000. The
// casts come before the shifts because a byte would otherwise be promoted to signed int, which a
// shift by 24 can overflow. at() throws on a short file instead of reading past its end.
std::uint32_t bigEndianAt(const std::vector<unsigned char> &bytes, std::size_t offset) {
  return (std::uint32_t(bytes.at(offset)) << 24) | (std::uint32_t(bytes.at(offset + 1)) << 16) |
         (std::uint32_t(bytes.at(offset + 2)) << 8) | std::uint32_t(bytes.at(offset + 3));
}

// Reinterprets the bits without converting the value, so the comparison does not depend on the
// host's byte order.
float floatAt(const std::vector<unsigned char> &bytes, std::size_t offset) {
  return std::bit_cast<float>(bigEndianAt(bytes, offset));
}

const std::vector<double> kTimes = {0.0, 1.0 / 30.0};
const std::vector<std::vector<Point>> kFrames = {
    {Point{0, 0, 0}, Point{1, 2, 3}, Point{-0.5f, 0.25f, 1e-3f}},
    {Point{0, 1, 0}, Point{1, 2.5f, 3}, Point{-0.5f, 0.25f, -7}},
};

TEST(MddWriter, WritesBigEndianHeaderTimesAndFrames) {
  ScratchDir dir;
  writeMdd(dir.file("out.mdd"), kTimes, kFrames);
  std::vector<unsigned char> bytes = readBytes(dir.file("out.mdd"));
  // Two 4-byte counts, two 4-byte times, then 2 frames of 3 points at 12 bytes each: 8 + 8 + 72 =
  // 88.
  ASSERT_EQ(bytes.size(), 8u + 2 * 4 + 2 * 3 * 12);
  // The first bytes spelled out: no host-order shortcut can pass this.
  EXPECT_THAT(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              ElementsAre(0, 0, 0, 2, 0, 0, 0, 3));
  EXPECT_EQ(floatAt(bytes, 8), 0.0f);
  EXPECT_EQ(floatAt(bytes, 12), float(1.0 / 30.0));
  // 2.5f is 0x40200000.
  EXPECT_EQ(bigEndianAt(bytes, 16 + 36 + 16), 0x40200000u);
  std::size_t offset = 16;
  for (const auto &frame : kFrames)
    for (const Point &point : frame)
      for (float coordinate : point) {
        EXPECT_EQ(floatAt(bytes, offset), coordinate) << "at byte " << offset;
        offset += 4;
      }
  // The exact listing also proves that no temporary file stays behind after a successful write.
  EXPECT_THAT(dir.entries(), ElementsAre("out.mdd"));
}

TEST(MddWriter, StreamsFramesAndShowsNothingBeforeCommit) {
  ScratchDir dir;
  const std::string path = dir.file("out.mdd");
  {
    MddWriter writer(path, kTimes, 3);
    writer.addFrame(kFrames[0]);
    writer.addFrame(kFrames[1]);
    // Even with the last frame added, the target must not exist until commit is called.
    EXPECT_FALSE(std::filesystem::exists(path));
    writer.commit();
  }
  EXPECT_EQ(std::filesystem::file_size(path), 88u);
  // The y of the first point in the second frame, which is 1 there and 0 in the first frame, so
  // swapped frames would show.
  EXPECT_EQ(floatAt(readBytes(path), 16 + 36 + 4), 1.0f);
}

TEST(MddWriter, EmptyRangeIsAHeaderOnly) {
  ScratchDir dir;
  writeMdd(dir.file("empty.mdd"), {}, {});
  // Zero frames and zero points are valid input and leave just the two counts.
  EXPECT_THAT(readBytes(dir.file("empty.mdd")), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(MddWriter, MisuseThrowsAndLeavesNoFile) {
  ScratchDir dir;
  const std::string path = dir.file("out.mdd");
  {
    MddWriter writer(path, kTimes, 3);
    // A refused frame must not be counted: after the good one below, the writer still has one of
    // its two frames, and commit has to fail.
    EXPECT_THROW(writer.addFrame({Point{0, 0, 0}}), std::invalid_argument);
    writer.addFrame(kFrames[0]);
    EXPECT_THROW(writer.commit(), std::logic_error); // one frame missing
  }
  {
    MddWriter writer(path, {0.0}, 3);
    writer.addFrame(kFrames[0]);
    EXPECT_THROW(writer.addFrame(kFrames[1]), std::invalid_argument); // one too many
  }
  // One time against two frames: the lengths must agree.
  EXPECT_THROW(writeMdd(path, {0.0}, kFrames), std::invalid_argument);
  EXPECT_THAT(dir.entries(), IsEmpty());
}

TEST(MddWriter, FailuresNameTheFileAndLeaveNothing) {
  ScratchDir dir;
  const std::string missingDir = dir.file("no-such-dir/out.mdd");
  try {
    writeMdd(missingDir, kTimes, kFrames);
    ADD_FAILURE() << "wrote into a missing directory";
  } catch (const std::runtime_error &error) {
    EXPECT_NE(std::string(error.what()).find(missingDir), std::string::npos) << error.what();
  }

  // A disk that fills up halfway: the temporary file is removed again.
  {
    // The complete file needs 88 bytes, and byte 40 falls inside the first frame, so the failure
    // comes after writing has begun. The inner scope ends the limit before the directory is
    // listed.
    FileSizeLimit limit(40);
    EXPECT_THROW(writeMdd(dir.file("full.mdd"), kTimes, kFrames), std::runtime_error);
  }
  EXPECT_THAT(dir.entries(), IsEmpty());
}

TEST(MddWriter, FailedRunKeepsTheEarlierFile) {
  ScratchDir dir;
  const std::string path = dir.file("out.mdd");
  writeMdd(path, kTimes, kFrames);
  std::vector<unsigned char> before = readBytes(path);
  {
    // Has a different shape from the first file and is destroyed without commit, so any leak into
    // the target would change its bytes.
    MddWriter abandoned(path, {0.0}, 1);
    abandoned.addFrame({Point{9, 9, 9}});
  }
  EXPECT_EQ(readBytes(path), before);
  EXPECT_THAT(dir.entries(), ElementsAre("out.mdd"));
}

TEST(MddWriter, ReadOnlyDirectoryIsRefused) {
  // Root may create files whatever the permission bits say, so the expected refusal would not
  // happen.
  if (::geteuid() == 0)
    GTEST_SKIP() << "permissions do not bind the super-user";
  ScratchDir dir;
  // Read and execute still let entries() list the directory, while creating a file needs the
  // missing write bit. ScratchDir's destructor restores the permissions before it removes the
  // directory.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
  EXPECT_THROW(writeMdd(dir.file("out.mdd"), kTimes, kFrames), std::runtime_error);
  EXPECT_THAT(dir.entries(), IsEmpty());
}

} // namespace
