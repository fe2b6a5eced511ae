// The capture take readers: Live Link Face CSV timing from the timecodes,
// the public take, and one clear message with the line for bad input.
#include <gtest/gtest.h>

#include "io/capture_take.h"
#include "test_paths.h"

namespace {

using simhost::CaptureTake;
using simhost::parseLiveLinkCsv;
using simhost::PerformanceError;

// Two fixed columns, then one column per channel, so rows under this header need four fields.
const std::string kHeader = "Timecode,BlendShapeCount,JawOpen,MouthClose\n";

// Times count from the first row: frame 58 is 0, frame 59 is 1 frame later, and frame 2.5 of the
// next second is 60 + 2.5 - 58 = 4.5 frames later.
TEST(LiveLinkCsv, TimeComesFromTheTimecodeAtTheTakesRateNotFromTheRowNumber) {
  // Irregular rows: 1 frame, then 3.5 frames, then a second boundary.
  std::string text = kHeader + "10:00:01:58.000,2,0.1,0.0\n10:00:01:59.000,2,0.2,0.5\n"
                               "10:00:02:02.500,2,0.4,1.0\n";
  struct Case {
    double fps;
    std::vector<double> times;
  };
  // An empty list of times marks a rate at which the text must be refused.
  for (const Case &c : {Case{60.0, {0.0, 1.0 / 60, 4.5 / 60}}, Case{30.0, {}}}) {
    SCOPED_TRACE(c.fps);
    if (c.times.empty()) {
      // At 30 fps a frame field of 58 is no timecode.
      EXPECT_THROW(parseLiveLinkCsv(text, "take.csv", c.fps), PerformanceError);
      continue;
    }
    CaptureTake take = parseLiveLinkCsv(text, "take.csv", c.fps);
    ASSERT_EQ(take.channels.size(), 2u);
    EXPECT_EQ(take.channels[0].name, "JawOpen");
    ASSERT_EQ(take.channels[1].times.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(take.channels[1].times[i], c.times[i], 1e-12);
    EXPECT_EQ(take.channels[1].values, (std::vector<double>{0.0, 0.5, 1.0}));
    // The duration is the time of the last row, with no extra frame added for it.
    EXPECT_NEAR(take.duration, 4.5 / 60, 1e-12);
  }
  // The same take at 24 fps (frames below 24).
  CaptureTake at24 = parseLiveLinkCsv(kHeader + "00:00:00:23.000,2,0,0\n00:00:01:00.500,2,0,0\n",
                                      "take.csv", 24.0);
  // The rate also sets where a second ends: from frame 23 to frame 0.5 of the next second is 24 +
  // 0.5 - 23 = 1.5 frames.
  EXPECT_NEAR(at24.channels[0].times[1], 1.5 / 24, 1e-12);
}

TEST(LiveLinkCsv, ThePublicTakeReadsAllItsRowsAndChannels) {
  std::string path = testing_paths::testdata("capture/livelinkface_MySlate_3.csv");
  // A checkout without the sample take skips the test and does not fail it.
  if (path.empty())
    GTEST_SKIP() << "test data not found";
  CaptureTake take = simhost::readCaptureTake(path, {});
  EXPECT_EQ(take.format, "Live Link Face CSV");
  ASSERT_EQ(take.channels.size(), 61u);
  EXPECT_EQ(take.channels.front().name, "EyeBlinkLeft");
  // Index 51 is the 52nd channel, so nine more follow it up to RightEyeRoll, and the reader must
  // keep those too.
  EXPECT_EQ(take.channels[51].name, "TongueOut");
  EXPECT_EQ(take.channels.back().name, "RightEyeRoll");
  EXPECT_EQ(take.channels[0].times.size(), 328u);
  // First two rows: 00:32:09:07.867 and 00:32:09:08.868 at 60 fps.
  EXPECT_NEAR(take.channels[0].times[1], 1.001 / 60, 1e-9);
  EXPECT_DOUBLE_EQ(take.channels[0].values[0], 0.0491091609);
}

TEST(LiveLinkCsv, BadInputGetsOneMessageWithTheLine) {
  struct Case {
    const char *what;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty", "", "take.csv: the take is empty"},
      {"no rows", kHeader, "take.csv: the take holds no rows"},
      {"not a take", "frame,value\n1,2\n", "take.csv:1: expected the header"},
      {"missing column", kHeader + "00:00:00:00.000,2,0.1\n",
       "take.csv:2: 3 columns where the header names 4"},
      {"not a timecode", kHeader + "00:00:0a:00.000,2,0.1,0\n",
       "take.csv:2: \"00:00:0a:00.000\" is not a timecode"},
      {"minutes past 59", kHeader + "00:61:00:00.000,2,0.1,0\n", "take.csv:2: "},
      {"backwards", kHeader + "00:00:01:00.000,2,0,0\n00:00:00:59.000,2,0,0\n",
       "take.csv:3: the timecode 00:00:00:59.000 does not come after"},
      {"repeated", kHeader + "00:00:01:00.000,2,0,0\n00:00:01:00.000,2,0,0\n",
       "take.csv:3: the timecode"},
      {"nan", kHeader + "00:00:00:00.000,2,nan,0\n", "take.csv:2: JawOpen: \"nan\" is not"},
      {"1e308", kHeader + "00:00:00:00.000,2,0,1e308\n", "take.csv:2: MouthClose: \"1e308\""},
      {"empty value", kHeader + "00:00:00:00.000,2,,0\n", "take.csv:2: JawOpen: \"\" is not"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parseLiveLinkCsv(c.text, "take.csv", 60.0);
      // Reached only when the parser did not throw. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const PerformanceError &e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(LiveLinkCsv, ABomAndCrlfLineEndsAreRead) {
  // A byte order mark left in place would spoil the first header name, and a carriage return left
  // in place would end up in the last channel's name and in its value.
  CaptureTake take =
      parseLiveLinkCsv("\xEF\xBB\xBF"
                       "Timecode,BlendShapeCount,JawOpen\r\n00:00:00:00.000,1,0.25\r\n",
                       "take.csv", 60.0);
  ASSERT_EQ(take.channels.size(), 1u);
  EXPECT_EQ(take.channels[0].name, "JawOpen");
  EXPECT_EQ(take.channels[0].values, std::vector<double>{0.25});
}

} // namespace
