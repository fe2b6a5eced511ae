// Frames filled into a laid-out MDD by several writers, as the workers of a
// parallel run do, and the writers' refusals.
#include <gtest/gtest.h>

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

const std::vector<double> kTimes = {0.0, 1.0 / 24.0, 2.0 / 24.0};
const std::vector<std::vector<Point>> kFrames = {
    {Point{0, 0, 0}, Point{1, 2, 3}},
    {Point{0, 1, 0}, Point{1, 2.5f, 3}},
    {Point{-0.0f, 1e-3f, 7}, Point{-1, 2, -3}},
};

TEST(MddRegionWriter, RegionsFilledOutOfOrderGiveTheStreamedFile) {
  ScratchDir dir;
  simhost::writeMdd(dir.file("whole.mdd"), kTimes, kFrames);
  MddWriter laidOut(dir.file("filled.mdd"), kTimes, 2);
  {
    MddRegionWriter last(laidOut.temporaryPath(), 2, 1, 2);
    last.addFrame(kFrames[2]);
    MddRegionWriter first(laidOut.temporaryPath(), 0, 2, 2);
    first.addFrame(kFrames[0]);
    first.addFrame(kFrames[1]);
  }
  laidOut.countFramesWrittenElsewhere(3);
  laidOut.commit();
  EXPECT_EQ(readBytes(dir.file("filled.mdd")), readBytes(dir.file("whole.mdd")));
}

TEST(MddRegionWriter, RefusesWhatDoesNotFitTheCache) {
  ScratchDir dir;
  MddWriter laidOut(dir.file("a.mdd"), kTimes, 2);
  const std::string &path = laidOut.temporaryPath();
  EXPECT_THROW(MddRegionWriter(path, 0, 1, 3), std::runtime_error); // point count
  EXPECT_THROW(MddRegionWriter(path, 2, 2, 2), std::runtime_error); // past the last frame
  EXPECT_THROW(MddRegionWriter(dir.file("none.mdd"), 0, 1, 2), std::runtime_error);
  MddRegionWriter one(path, 1, 1, 2);
  one.addFrame(kFrames[1]);
  EXPECT_THROW(one.addFrame(kFrames[2]), std::runtime_error); // a frame too many
  try {
    MddRegionWriter(path, 0, 1, 5);
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

} // namespace
