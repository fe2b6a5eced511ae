/*
 * Checks frame file names, the text of OBJ frames and the errors for bad faces and directories.
 * Exact output is compared for a small mesh written to disk, while float precision is tested on
 * the text in memory by parsing it back. The failure cases finish by listing the directory, so a
 * partly written frame would be noticed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

#include "io/obj_writer.h"
#include "scratch_dir.h"

namespace {

using output_test::readText;
using output_test::ScratchDir;
using simhost::Mesh;
using simhost::objFrameFileName;
using simhost::objText;
using simhost::Point;
using simhost::writeObjFrame;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(ObjWriter, FrameFileNames) {
  struct Case {
    int frame;
    const char *name;
  };
  // Four digits are a minimum, and the sign does not count towards them: -7 becomes -0007, while
  // 12345 keeps its five digits. INT_MIN is included because its absolute value does not fit in an
  // int.
  const Case cases[] = {
      {0, "frame_0000.obj"},
      {7, "frame_0007.obj"},
      {9999, "frame_9999.obj"},
      {12345, "frame_12345.obj"},
      {-7, "frame_-0007.obj"},
      {-12345, "frame_-12345.obj"},
      {INT_MIN, "frame_-2147483648.obj"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(objFrameFileName(c.frame), c.name) << c.frame;
}

// Polygons of fewer than three points are no faces and are left out; the
// points they use are still written, so indices stay those of the mesh.
TEST(ObjWriter, WritesVerticesThenOneBasedFaces) {
  Mesh mesh;
  mesh.polygons = {{0, 1, 2}, {0, 1}, {3}, {}, {3, 2, 1, 0}};
  std::vector<Point> points = {Point{0, 0, 0}, Point{1, -2.5f, 0.1f}, Point{1e-7f, 100, 3},
                               Point{-0.0f, 0.5f, 7}};
  ScratchDir dir;
  // Coordinates appear as short text that still identifies the float, such as 0.1 for 0.1f, and
  // negative zero keeps its sign. The indices of {3, 2, 1, 0} each go up by one, giving "f 4 3 2
  // 1".
  writeObjFrame(dir.path().string(), 3, mesh, points);
  EXPECT_EQ(readText(dir.file("frame_0003.obj")), "v 0 0 0\n"
                                                  "v 1 -2.5 0.1\n"
                                                  "v 1e-07 100 3\n"
                                                  "v -0 0.5 7\n"
                                                  "f 1 2 3\n"
                                                  "f 4 3 2 1\n");
  EXPECT_THAT(dir.entries(), ElementsAre("frame_0003.obj"));
}

TEST(ObjWriter, CoordinatesReadBackAsTheSameFloats) {
  // Values that lose bits when too few digits are printed: the float just above 1, the extremes of
  // the range, and FLT_MIN / 1024, which is subnormal.
  const float values[] = {1.0f / 3,   0.1f,     FLT_MIN,  FLT_MIN / 1024,
                          FLT_MAX,    -FLT_MAX, 16777216, std::nextafter(1.0f, 2.0f),
                          123456.789f};
  Mesh mesh;
  std::vector<Point> points;
  for (float value : values)
    points.push_back(Point{value, -value, value * 0.5f});
  // The mesh has no polygons, so the text holds vertex lines alone and the loop can expect "v"
  // each time.
  std::istringstream text(objText(mesh, points));
  std::string tag;
  for (const Point &point : points) {
    float read[3];
    text >> tag;
    ASSERT_EQ(tag, "v");
    for (float &coordinate : read) {
      // Read as a word and converted by strtof, so subnormal values do not depend on how the
      // stream's own float extraction treats underflow.
      std::string word;
      text >> word;
      coordinate = std::strtof(word.c_str(), nullptr);
    }
    // Exact equality is intended; a tolerance would hide a lost digit.
    EXPECT_EQ(read[0], point[0]);
    EXPECT_EQ(read[1], point[1]);
    EXPECT_EQ(read[2], point[2]);
  }
}

TEST(ObjWriter, FailuresLeaveNoFile) {
  ScratchDir dir;
  Mesh mesh;
  // Index 5 has no point, as there are three.
  mesh.polygons = {{0, 1, 5}};
  std::vector<Point> points(3, Point{0, 0, 0});
  try {
    writeObjFrame(dir.path().string(), 0, mesh, points);
    ADD_FAILURE() << "wrote a face with a missing point";
  } catch (const std::invalid_argument &error) {
    EXPECT_NE(std::string(error.what()).find("frame_0000.obj"), std::string::npos);
  }
  // The face is now valid, so the missing directory is the one remaining reason to throw, and it
  // gives a different exception type.
  mesh.polygons = {{0, 1, 2}};
  EXPECT_THROW(writeObjFrame(dir.file("missing"), 0, mesh, points), std::runtime_error);
  EXPECT_THAT(dir.entries(), IsEmpty());
}

} // namespace
