// The lip-sync track readers: every format read from its text, the public
// Rhubarb samples, and one clear message with the place for bad input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "io/lipsync_track.h"
#include "test_paths.h"

namespace {

using simhost::LipsyncTrack;
using simhost::parseLipsyncTrack;
using simhost::PerformanceError;

// A plain copy of what is compared, in seconds, so that the tables below can write a cue as start,
// end and shape.
struct Cue {
  double start, end;
  std::string shape;
};

// Drops the closing flag; a closing cue can still be told here by its equal start and end.
std::vector<Cue> cuesOf(const LipsyncTrack &track) {
  std::vector<Cue> cues;
  for (const auto &cue : track.cues)
    cues.push_back({cue.start, cue.end, cue.shape});
  return cues;
}

void expectCues(const LipsyncTrack &track, const std::vector<Cue> &expected) {
  std::vector<Cue> cues = cuesOf(track);
  // Returns from this helper when the counts differ, which keeps the loop within both lists; the
  // caller goes on to its next case.
  ASSERT_EQ(cues.size(), expected.size());
  for (std::size_t i = 0; i < cues.size(); ++i) {
    // Times made from frame numbers come out of a division, so they are compared with a tiny slack
    // instead of exactly.
    EXPECT_NEAR(cues[i].start, expected[i].start, 1e-9) << "cue " << i;
    EXPECT_NEAR(cues[i].end, expected[i].end, 1e-9) << "cue " << i;
    EXPECT_EQ(cues[i].shape, expected[i].shape) << "cue " << i;
  }
}

// One row of the format table. fps stays empty for formats that need no rate from the caller, and
// format is the name that the reader must report.
struct FormatCase {
  const char *name;
  std::string text;
  std::optional<double> fps;
  std::string format;
  std::vector<Cue> cues;
};

TEST(LipsyncTrackFormats, EachFormatIsFoundFromItsContentAndReadIntoCues) {
  // In the Moho case the time is (frame - 1) / 24, so frames 13, 25 and 31 give 0.5, 1.0 and 1.25.
  // In the Papagayo case the word hi ends with frame 11, so AI lasts until 12 / 24 = 0.5, and rest
  // fills the gap until frame 18 at 0.75. A last line with no successor becomes a cue of no
  // length.
  const FormatCase cases[] = {
      {"tsv",
       "0.00\tX\n0.15\tB\n0.31\tC\n0.45\tX\n",
       {},
       "Rhubarb TSV",
       {{0.0, 0.15, "X"}, {0.15, 0.31, "B"}, {0.31, 0.45, "C"}, {0.45, 0.45, "X"}}},
      // A BOM and CRLF line ends, as a Windows tool writes them.
      {"tsv-crlf",
       "\xEF\xBB\xBF"
       "0.5\tA\r\n1.5\tX\r\n",
       {},
       "Rhubarb TSV",
       {{0.5, 1.5, "A"}, {1.5, 1.5, "X"}}},
      {"json-numbers",
       R"({"metadata": {"duration": 2.5}, "mouthCues": [{"start": 0, "end": 0.2, "value": "X"},
           {"start": 0.2, "end": 1.0, "value": "D"}]})",
       {},
       "Rhubarb JSON",
       {{0.0, 0.2, "X"}, {0.2, 1.0, "D"}}},
      {"json-strings",
       R"({"mouthCues": [{"start": "0.10", "end": "0.35", "value": "F"}]})",
       {},
       "Rhubarb JSON",
       {{0.1, 0.35, "F"}}},
      {"xml",
       "<?xml version=\"1.0\"?>\n<rhubarbResult>\n<mouthCues>\n"
       "  <mouthCue start=\"0.00\" end=\"0.25\">X</mouthCue>\n"
       "  <mouthCue start='0.25' end='0.40'>G</mouthCue>\n</mouthCues>\n</rhubarbResult>\n",
       {},
       "Rhubarb XML",
       {{0.0, 0.25, "X"}, {0.25, 0.4, "G"}}},
      // Frames counted from 1 at the given rate.
      {"moho",
       "MohoSwitch1\n1 rest\n13 MBP\n25 AI\n31 rest\n",
       24.0,
       "Moho switch",
       {{0.0, 0.5, "rest"}, {0.5, 1.0, "MBP"}, {1.0, 1.25, "AI"}, {1.25, 1.25, "rest"}}},
      // Frames from 0; a phoneme lasts to the next one of its word, the last
      // one to the end of the word's last frame; the gaps are rest.
      {"papagayo",
       "lipsync version 1\nsound.wav\n24\n48\n1\n\tVoice 1\n\thi there\n\t1\n\t\thi there\n"
       "\t\t6\n\t\t30\n\t\t2\n\t\t\thi 6 11 2\n\t\t\t\t6 etc\n\t\t\t\t9 AI\n"
       "\t\t\tthere 18 29 1\n\t\t\t\t18 E\n",
       {},
       "Papagayo project",
       {{0.0, 0.25, "rest"},
        {0.25, 0.375, "etc"},
        {0.375, 0.5, "AI"},
        {0.5, 0.75, "rest"},
        {0.75, 1.25, "E"},
        {1.25, 1.25, "rest"}}},
  };
  for (const FormatCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name is passed as the file name and has no extension, so the format can be found
    // from the text alone.
    LipsyncTrack track = parseLipsyncTrack(c.text, c.name, c.fps);
    EXPECT_EQ(track.format, c.format);
    expectCues(track, c.cues);
  }
}

TEST(LipsyncTrackFormats, JsonDurationAndTheLastCueGiveTheTrackItsLength) {
  // The stated duration of 3.0, given as a string here, goes before the last cue's end at 1.
  EXPECT_DOUBLE_EQ(parseLipsyncTrack(R"({"metadata": {"duration": "3.0"}, "mouthCues":
      [{"start": 0, "end": 1, "value": "A"}]})",
                                     "t", {})
                       .duration,
                   3.0);
  // A TSV track states no duration, so the time of its closing line is used.
  EXPECT_DOUBLE_EQ(parseLipsyncTrack("0\tA\n1.25\tX\n", "t", {}).duration, 1.25);
}

std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LipsyncTrackFormats, ThePublicRhubarbSamplesRead) {
  std::string tsvPath = testing_paths::testdata("lipsync/rhubarb_A.tsv");
  if (tsvPath.empty())
    GTEST_SKIP() << "test data not found";
  LipsyncTrack tsv = simhost::readLipsyncTrack(tsvPath, {});
  // The expected count comes from the file itself: one cue per non-empty line, the closing line
  // included.
  std::istringstream lines(fileText(tsvPath));
  std::size_t lineCount = 0;
  for (std::string line; std::getline(lines, line);)
    lineCount += !line.empty();
  EXPECT_EQ(tsv.cues.size(), lineCount);
  EXPECT_EQ(tsv.cues.front().shape, "X");
  // The closing line is kept as a cue with its flag set, so code that walks the cues must expect
  // one that starts at the track's end.
  EXPECT_TRUE(tsv.cues.back().closing);
  EXPECT_DOUBLE_EQ(tsv.cues.back().start, 16.95);
  EXPECT_DOUBLE_EQ(tsv.cues[1].start, 0.15);
  // The end of a TSV cue is not in its own line; it has to equal the start of the next cue.
  EXPECT_DOUBLE_EQ(tsv.cues[0].end, 0.15);

  LipsyncTrack json = simhost::readLipsyncTrack(
      testing_paths::testdata("lipsync/rhubarb_en_male_electricity-expected.json"), {});
  EXPECT_EQ(json.format, "Rhubarb JSON");
  EXPECT_DOUBLE_EQ(json.duration, 1.06);
  // Stops before the indexing below if the sample gave too few cues.
  ASSERT_GE(json.cues.size(), 3u);
  EXPECT_DOUBLE_EQ(json.cues[1].start, 0.10);
  EXPECT_DOUBLE_EQ(json.cues[1].end, 0.15);
  EXPECT_EQ(json.cues[1].shape, "B");
}

// One refused input. fps has a default, so the rows that need no rate can leave it out.
struct BadCase {
  const char *what;
  std::string text;
  std::string message; // part of the message, with the place
  std::optional<double> fps = {};
};

TEST(LipsyncTrackFormats, BadInputGetsOneMessageWithTheFileAndPlace) {
  const BadCase cases[] = {
      {"empty", "", "bad.txt: the track is empty"},
      {"blank lines only", "\n  \n", "bad.txt: the track is empty"},
      {"backwards", "0.0\tA\n0.5\tB\n0.3\tC\n", "bad.txt:3: the time goes backwards"},
      {"not a time", "0.0\tA\nabc\tB\n", "bad.txt:2: \"abc\" is not a time"},
      {"nan", "nan\tA\n", "bad.txt:1: \"nan\" is not a time"},
      {"huge", "1e308\tA\n", "bad.txt:1: the time \"1e308\" lies outside"},
      {"overflow", "1e999\tA\n", "bad.txt:1: \"1e999\" is not a time"},
      {"negative", "-1\tA\n", "bad.txt:1: the time \"-1\" lies outside"},
      {"no shape", "0.0\tA\n1.0\n", "bad.txt:2: expected \"seconds<TAB>shape\""},
      {"json not json", "{\"mouthCues\": [", "bad.txt: not valid JSON"},
      {"json no cues", "{\"metadata\": {}}", "bad.txt: mouthCues: missing"},
      {"json end before start", R"({"mouthCues": [{"start": 1, "end": 0.5, "value": "A"}]})",
       "bad.txt: mouthCues[0]: the cue ends"},
      {"json missing end", R"({"mouthCues": [{"start": 1, "value": "A"}]})",
       "bad.txt: mouthCues[0].end: missing"},
      {"json text time", R"({"mouthCues": [{"start": "soon", "end": 1, "value": "A"}]})",
       "bad.txt: mouthCues[0].start: \"soon\" is not a time"},
      {"json 1e308", R"({"mouthCues": [{"start": 0, "end": 1e308, "value": "A"}]})",
       "bad.txt: mouthCues[0].end: the time 1e+308 lies outside"},
      {"json overlap",
       R"({"mouthCues": [{"start": 0, "end": 1, "value": "A"}, {"start": 0.5, "end": 2, "value": "B"}]})",
       "bad.txt: mouthCues[1]: the time goes backwards"},
      {"json deep", "{\"a\": " + std::string(5000, '['), "bad.txt:1: JSON nested too deeply"},
      {"xml no end attribute", "<mouthCues>\n<mouthCue start=\"0\">A</mouthCue>\n</mouthCues>",
       "bad.txt:2: <mouthCue> needs start"},
      {"xml unclosed", "<mouthCues>\n\n<mouthCue start=\"0\" end=\"1\">A\n",
       "bad.txt:3: <mouthCue> without </mouthCue>"},
      {"moho without fps", "MohoSwitch1\n1 rest\n", "bad.txt: a Moho switch file counts frames"},
      {"moho frame 0", "MohoSwitch1\n0 rest\n", "bad.txt:2: \"0\" is not a frame", 24.0},
      {"pgo counts exceed lines",
       "lipsync version 1\ns.wav\n24\n48\n1\n\tVoice\n\ttext\n\t50\n\t\tphrase\n",
       "bad.txt:8: \"50\" phrases do not fit",
       {}},
      {"pgo phonemes exceed lines",
       "lipsync version 1\ns.wav\n24\n48\n1\n\tV\n\tt\n\t1\n\t\tp\n\t\t0\n\t\t9\n\t\t1\n"
       "\t\t\thi 0 9 900\n\t\t\t\t0 AI\n",
       "bad.txt:13: \"900\" phonemes do not fit",
       {}},
      // A count too large for any integer (found by the fuzzer).
      {"pgo huge count",
       "lipsync version 1\ns.wav\n24\n48\n2222222222222222222222221\n",
       "bad.txt:5: \"2222222222222222222222221\" voices do not fit",
       {}},
      {"pgo bad fps", "lipsync version 1\ns.wav\nfast\n48\n0\n",
       "bad.txt:3: \"fast\" is not a rate"},
      {"pgo truncated", "lipsync version 1\ns.wav\n24\n", "the project ends where the sound's"},
  };
  for (const BadCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Reaching the line after the call means that the bad text was accepted, which is recorded
    // without ending the loop. Just PerformanceError is caught, so an exception of another type
    // from a parser or a number conversion ends the test as a failure.
    try {
      parseLipsyncTrack(c.text, "bad.txt", c.fps);
      ADD_FAILURE() << "accepted";
    } catch (const PerformanceError &e) {
      // Looks for a part of the message, so the wording after the place and the cause may change
      // without touching the table.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(LipsyncTrackFormats, AFileThatIsNoRegularFileIsRefusedWithoutReading) {
  // This device never reaches an end, so a reader that tried to load it whole would not return.
  // The kind of file therefore has to be checked before its content is read.
  EXPECT_THROW(simhost::readLipsyncTrack("/dev/zero", {}), PerformanceError);
  // A missing file must arrive as the same error type, so that callers need to handle just one.
  EXPECT_THROW(simhost::readLipsyncTrack("/nonexistent/track.tsv", {}), PerformanceError);
}

} // namespace
