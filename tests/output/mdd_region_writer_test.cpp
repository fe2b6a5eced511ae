// Frames filled into a laid-out MDD by several writers, as the workers of a
// parallel run do, and the writers' refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "io/mdd_region_writer.h"
#include "io/mdd_writer.h"
#include "scratch_dir.h"

namespace {

using output_test::readBytes;
using output_test::ScratchDir;
using simhost::MddRegionWriter;
using simhost::MddWriter;
using simhost::Point;

// Three frame times. The writers below are told a point count of 2, which matches the two points
// in each frame of kFrames.
const std::vector<double> kTimes = {0.0, 1.0 / 24.0, 2.0 / 24.0};
const std::vector<std::vector<Point>> kFrames = {
    {Point{0, 0, 0}, Point{1, 2, 3}},
    {Point{0, 1, 0}, Point{1, 2.5f, 3}},
    {Point{-0.0f, 1e-3f, 7}, Point{-1, 2, -3}},
};

// Into a file that grows as the frames come and into one laid out ahead at
// its full size.
TEST(MddRegionWriter, RegionsFilledOutOfOrderGiveTheStreamedFile) {
  for (bool layOut : {false, true}) {
    ScratchDir dir;
    simhost::writeMdd(dir.file("whole.mdd"), kTimes, kFrames);
    MddWriter laidOut(dir.file("filled.mdd"), kTimes, 2);
    if (layOut) {
      ASSERT_TRUE(laidOut.layOut()) << "this file system reserves no blocks";
      EXPECT_EQ(std::filesystem::file_size(laidOut.temporaryPath()), MddWriter::fileSize(3, 2));
    }
    {
      MddRegionWriter one(laidOut.temporaryPath(), 2);
      MddRegionWriter other(laidOut.temporaryPath(), 2);
      one.writeFrame(2, kFrames[2]);
      other.writeFrame(0, kFrames[0]);
      one.writeFrame(1, kFrames[1]);
      // Rewritten by the other writer: the last write of a frame holds.
      other.writeFrame(2, kFrames[1]);
      one.writeFrame(2, kFrames[2]);
    }
    laidOut.countFramesWrittenElsewhere(3);
    laidOut.commit();
    EXPECT_EQ(readBytes(dir.file("filled.mdd")), readBytes(dir.file("whole.mdd"))) << layOut;
  }
}

TEST(MddRegionWriter, RefusesWhatDoesNotFitTheCache) {
  ScratchDir dir;
  MddWriter laidOut(dir.file("a.mdd"), kTimes, 2);
  const std::string &path = laidOut.temporaryPath();
  EXPECT_THROW(MddRegionWriter(path, 3), std::runtime_error); // point count
  EXPECT_THROW(MddRegionWriter(dir.file("none.mdd"), 2), std::runtime_error);
  MddRegionWriter writer(path, 2);
  // The last valid index is accepted, so the refusal of 3 just after it pins the exact bound.
  writer.writeFrame(2, kFrames[2]);
  EXPECT_THROW(writer.writeFrame(3, kFrames[1]), std::runtime_error);       // past the last frame
  EXPECT_THROW(writer.writeFrame(0, {Point{0, 0, 0}}), std::runtime_error); // one point short
  try {
    MddRegionWriter(path, 5);
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

} // namespace
