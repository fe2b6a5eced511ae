// The host's ASCII state encoding: the lines the writer makes, the
// line-buffered reads, blocks, and what the encoding cannot carry.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "io/lws_state_reader.h"
#include "io/lws_state_writer.h"

namespace {

using simhost::AsciiStateError;
using simhost::AsciiStateReader;
using simhost::AsciiStateWriter;

// Splits at each line feed and keeps empty lines between them: "a\n\nb" gives "a", "" and "b". A
// last line without a line feed is kept, and a final line feed adds no empty line.
std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size())
    lines.push_back(text.substr(start));
  return lines;
}

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The entry with ID 0 and a null token ends the list. No block may use ID 0, since findBlk returns
// 0 when it finds none.
const LWBlockIdent kBlocks[] = {{1, "Version"}, {2, "Key"}, {3, "Inner"}, {0, nullptr}};

TEST(AsciiStateWriter, MakesOneLinePerCallAndJoinsLeafBlocks) {
  AsciiStateWriter writer;
  // The calls go through the function pointers of the state, each given writeData first, the way a
  // plug-in makes them.
  const LWSaveState *s = writer.saveState();
  EXPECT_EQ(s->ioMode, LWIO_ASCII);
  int version = 1;
  int pair[] = {-2, 30};
  unsigned int ids[] = {0x1000000e, 255};
  unsigned char bytes[] = {0, 48, 128, 255};
  float floats[] = {0.25f, 0.25f, 0.25f};
  double seconds = 1.0 / 3.0;
  s->writeI4(s->writeData, &version, 1);
  s->writeStr(s->writeData, "Sphere");
  s->writeStr(s->writeData, "");
  LWBlockIdent outer{1, "Version"}, key{2, "Key"}, zone{4, "TimeZoneName"};
  // The last argument picks the form: 0 opens a braced block with lines of its own, 1 a leaf block
  // that puts its token and values on a single line.
  s->beginBlk(s->writeData, &outer, 0);
  s->writeI4(s->writeData, pair, 2);
  s->beginBlk(s->writeData, &key, 1);
  // A leaf block counts towards the depth although it gets no braces.
  EXPECT_EQ(s->depth(s->writeData), 2);
  // Within the leaf this call and the next share a line, giving "Key 0.25 0.25 0.25 1". Outside
  // one, each call makes its own line.
  s->writeFP(s->writeData, floats, 3);
  s->writeI4(s->writeData, &version, 1);
  s->endBlk(s->writeData);
  s->beginBlk(s->writeData, &zone, 1);
  s->writeStr(s->writeData, "E D T");
  s->endBlk(s->writeData);
  // Unsigned values are written in hex at full width: 255 becomes 000000ff as four bytes and ff as
  // one, and the byte 48 becomes 30.
  s->writeU4(s->writeData, ids, 2);
  s->writeU1(s->writeData, bytes, 4);
  // A double is printed with up to 17 significant digits, enough to get the same value back.
  s->writeDP(s->writeData, &seconds, 1);
  s->endBlk(s->writeData);
  EXPECT_EQ(s->depth(s->writeData), 0);
  // The raw write adds no quotes, and the 3 does not shorten the text: the whole of it is expected
  // below.
  s->write(s->writeData, "BEGIN raw text", 3);
  // Lines inside the braced block are indented by two spaces, and its closing brace returns to the
  // margin.
  EXPECT_EQ(writer.text(), "1\n"
                           "\"Sphere\"\n"
                           "\"\"\n"
                           "{ Version\n"
                           "  -2 30\n"
                           "  Key 0.25 0.25 0.25 1\n"
                           "  TimeZoneName \"E D T\"\n"
                           "  1000000e 000000ff\n"
                           "  00 30 80 ff\n"
                           "  0.33333333333333331\n"
                           "}\n"
                           "BEGIN raw text\n");
  EXPECT_FALSE(writer.failed());
}

// Whatever the value, the printed float reads back to the same bits.
TEST(AsciiState, FloatsAndDoublesReadBackBitForBit) {
  // The list takes in both infinities, the negative zero and values below FLT_MIN. 16777217 has no
  // float of its own and is already 16777216 before it is written.
  const float floats[] = {0.3f,      10.5f,        -0.0f,      FLT_MAX,     -FLT_MAX,
                          FLT_MIN,   FLT_TRUE_MIN, 1e-40f,     1.0f / 3.0f, 16777217.0f,
                          HUGE_VALF, -HUGE_VALF,   0.1f + 0.2f};
  const double doubles[] = {0.1, 1.0 / 3.0, 2.0691125392913818, DBL_MAX, DBL_TRUE_MIN, -0.0};
  AsciiStateWriter writer;
  for (float value : floats)
    writer.writeFloats(&value, 1);
  // The floats went out one to a line, but these six share a line, so a single read has to fetch
  // them all.
  writer.writeDoubles(doubles, 6);
  AsciiStateReader reader(linesOf(writer.text()));
  for (float value : floats) {
    float back = 0;
    ASSERT_EQ(reader.readFloats(&back, 1), 1) << value;
    EXPECT_EQ(bitsOf(back), bitsOf(value)) << value;
  }
  double back[6] = {};
  ASSERT_EQ(reader.readDoubles(back, 6), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(std::memcmp(&back[i], &doubles[i], sizeof(double)), 0) << doubles[i];
  // NaN is tested apart because only its being NaN has to survive, not its exact bits.
  float nan = NAN;
  AsciiStateWriter nanWriter;
  nanWriter.writeFloats(&nan, 1);
  AsciiStateReader nanReader(linesOf(nanWriter.text()));
  float nanBack = 0;
  ASSERT_EQ(nanReader.readFloats(&nanBack, 1), 1);
  EXPECT_TRUE(std::isnan(nanBack));
}

TEST(AsciiStateReader, ReadsNeverRunOntoTheNextLine) {
  AsciiStateReader reader({"1 2 3 4 5", "6", "", "7 8"});
  const LWLoadState *s = reader.loadState();
  EXPECT_EQ(s->ioMode, LWIO_ASCII);
  int values[6] = {};
  // Six are asked for but the line has five. The read returns the number it got and does not take
  // the 6 from the next line.
  EXPECT_EQ(s->readI4(s->readData, values, 6), 5);
  EXPECT_EQ(values[4], 5);
  EXPECT_EQ(s->readI4(s->readData, values, 2), 1) << "the second line holds one value";
  EXPECT_EQ(values[0], 6);
  // The read uses up the empty line, so the next one starts at "7 8".
  EXPECT_EQ(s->readI4(s->readData, values, 1), 0) << "an empty line holds none";
  EXPECT_EQ(s->readI4(s->readData, values, 1), 1) << "leftovers stay on their line";
  EXPECT_EQ(s->readI4(s->readData, values + 1, 1), 1);
  EXPECT_EQ(values[0] * 10 + values[1], 78);
  char text[8];
  // At the end of the data the text reads return -1, since 0 is the length of an empty text.
  // Number reads return 0, the count of values read.
  EXPECT_EQ(s->readStr(s->readData, text, 8), -1) << "the data has ended";
  EXPECT_EQ(s->read(s->readData, text, 8), -1);
  EXPECT_EQ(s->readI4(s->readData, values, 1), 0);
}

TEST(AsciiStateReader, ReadsEachKindAsTheHostWritesIt) {
  AsciiStateReader reader(
      {"-7 2147483647", "1000000e FF", "\"two words\" \"\"", "plain text  ", "\"unclosed", "0.5"});
  const LWLoadState *s = reader.loadState();
  int ints[2];
  unsigned int ids[2];
  short tooSmall;
  ASSERT_EQ(s->readI4(s->readData, ints, 2), 2);
  EXPECT_EQ(ints[0], -7);
  EXPECT_EQ(ints[1], INT_MAX);
  // "1000000e" is no decimal number, so nothing is stored and the line stays for the hex read that
  // follows.
  EXPECT_EQ(s->readI2(s->readData, &tooSmall, 1), 0) << "the next line is hex, not decimal";
  ASSERT_EQ(s->readU4(s->readData, ids, 2), 2);
  EXPECT_EQ(ids[0], 0x1000000eu);
  EXPECT_EQ(ids[1], 255u);
  char text[16];
  // The length leaves out the quotes. The second text on the same line is still there for the next
  // read, which returns 0 for an empty text and not -1.
  EXPECT_EQ(s->readStr(s->readData, text, 16), 9);
  EXPECT_STREQ(text, "two words");
  EXPECT_EQ(s->readStr(s->readData, text, 16), 0);
  EXPECT_STREQ(text, "");
  // Text without quotes runs to the end of its line, less the trailing blanks: 10 characters of
  // the 12.
  EXPECT_EQ(s->readStr(s->readData, text, 16), 10);
  EXPECT_STREQ(text, "plain text");
  // Without a closing quote the text ends with the line.
  EXPECT_EQ(s->readStr(s->readData, text, 16), 8);
  EXPECT_STREQ(text, "unclosed");
  EXPECT_EQ(s->readI4(s->readData, ints, 1), 0) << "0.5 is not an int and stays";
  float half = 0;
  EXPECT_EQ(s->readFP(s->readData, &half, 1), 1);
  EXPECT_EQ(half, 0.5f);
}

// max counts the NUL: a buffer of max bytes never overflows.
TEST(AsciiStateReader, CutsTextsToTheBufferWithItsNul) {
  AsciiStateReader reader({"\"abcdefgh\""});
  char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
  // Four characters and the NUL fill the five bytes, and the return value is the cut length, not
  // the 8 of the whole text.
  EXPECT_EQ(reader.readText(buffer, 5), 4);
  EXPECT_STREQ(buffer, "abcd");
}

TEST(AsciiStateReader, FindsBlocksAndSkipsWhatItDoesNotKnow) {
  AsciiStateReader reader({"stray 1", "{ Unknown", "  { Inner", "  }", "}", "{ Version",
                           "  Skipped 3", "  Key 4 5", "  { Inner", "    9", "  }", "}", "after"});
  const LWLoadState *s = reader.loadState();
  // The stray line is passed over and the Unknown block is skipped as a whole. If its contents
  // were searched, the nested Inner would be found first and give 3.
  ASSERT_EQ(s->findBlk(s->readData, kBlocks), 1u) << "the Unknown block holds an Inner one";
  EXPECT_EQ(s->depth(s->readData), 1);
  // The search runs inside the open Version block and passes the line "Skipped 3", whose token is
  // not in the list.
  ASSERT_EQ(s->findBlk(s->readData, kBlocks), 2u);
  int pair[2];
  EXPECT_EQ(s->readI4(s->readData, pair, 3), 2) << "a leaf block's values follow its token";
  EXPECT_EQ(pair[0] * 10 + pair[1], 45);
  EXPECT_EQ(s->readI4(s->readData, pair, 1), 0) << "reads stay within the leaf block";
  // Ending the leaf returns to Version, so the next search goes on after the Key line.
  s->endBlk(s->readData);
  ASSERT_EQ(s->findBlk(s->readData, kBlocks), 3u);
  EXPECT_EQ(s->depth(s->readData), 2);
  EXPECT_EQ(s->readI4(s->readData, pair, 1), 1);
  EXPECT_EQ(pair[0], 9);
  EXPECT_EQ(s->readI4(s->readData, pair, 1), 0) << "the block's } ends its data";
  // A search ends at the closing brace of the block it is in, so it cannot find what lies outside.
  // The one after the next endBlk stops at Version's brace in the same way.
  EXPECT_EQ(s->findBlk(s->readData, kBlocks), 0u);
  s->endBlk(s->readData);
  EXPECT_EQ(s->findBlk(s->readData, kBlocks), 0u);
  s->endBlk(s->readData);
  EXPECT_EQ(s->depth(s->readData), 0);
  char text[8];
  // Once the outer block has ended, reading goes on with the line after its brace.
  EXPECT_EQ(s->readStr(s->readData, text, 8), 5);
  EXPECT_STREQ(text, "after");
}

// A plug-in's data as LightWave 2015 wrote it (colors0.lws): one value per
// line, and a { Version } block.
TEST(AsciiStateReader, ReadsPluginDataOfARealScene) {
  AsciiStateReader viewport({"0", "20", "1", "1", "0"});
  int values[5];
  const LWLoadState *s = viewport.loadState();
  for (int &value : values)
    ASSERT_EQ(s->readI4(s->readData, &value, 1), 1);
  EXPECT_EQ(values[1], 20);
  AsciiStateReader studio({"{ Version", "  2", "  Active 1", "  LIVE 0", "  LIVE_FPS 30", "}"});
  const LWLoadState *v = studio.loadState();
  const LWBlockIdent ids[] = {{1, "Version"}, {2, "LIVE_FPS"}, {0, nullptr}};
  ASSERT_EQ(v->findBlk(v->readData, ids), 1u);
  int version = 0, fps = 0;
  ASSERT_EQ(v->readI4(v->readData, &version, 1), 1);
  // The search passes "Active 1" and "LIVE 0". Tokens match only as a whole, so LIVE is not taken
  // for LIVE_FPS.
  ASSERT_EQ(v->findBlk(v->readData, ids), 2u);
  ASSERT_EQ(v->readI4(v->readData, &fps, 1), 1);
  // Both values in one number: 2 * 100 + 30.
  EXPECT_EQ(version * 100 + fps, 230);
}

TEST(AsciiStateWriter, RefusesWhatASceneFileCannotCarry) {
  struct Case {
    const char *text;
    const char *problem;
  } cases[] = {{"say \"cheese\"", "a double quote"},
               {"two\nlines", "a line break"},
               {"back\rreturn", "a line break"},
               {"tab\there", "a control character"},
               {"bell\a", "a control character"}};
  for (const Case &c : cases) {
    AsciiStateWriter writer;
    writer.writeText("before");
    writer.writeText(c.text);
    // A refused text leaves no part of itself behind, and the line written before it stays as it
    // was.
    EXPECT_EQ(writer.text(), "\"before\"\n") << c.text;
    ASSERT_TRUE(writer.failed()) << c.text;
    EXPECT_NE(writer.problems()[0].find(c.problem), std::string::npos) << writer.problems()[0];
  }
  AsciiStateWriter writer;
  // A raw line may not hold a line break, and a block token may not hold a blank. Each adds a
  // problem and writes nothing.
  writer.writeLine("raw\nline");
  writer.beginBlock("two words", false);
  EXPECT_EQ(writer.problems().size(), 2u);
  EXPECT_EQ(writer.text(), "");
}

// An envelope's inner blocks are its own: it passes over them, however deep
// they nest, and the blocks after it still read.
TEST(AsciiStateReader, TakesEnvelopesNestedDeepInsideEachOther) {
  // Handling one level per nested call would stack up 20000 calls here.
  constexpr std::size_t depth = 20000;
  std::vector<std::string> lines = {"{ Inner"};
  // All the openings come first and then as many closings, so each envelope lies inside the one
  // before it. The next "}" closes Inner.
  lines.insert(lines.end(), depth, "{ Envelope");
  lines.insert(lines.end(), depth, "}");
  lines.insert(lines.end(), {"}", "{ Version", "  7", "}"});
  AsciiStateReader reader(lines);
  const LWLoadState *s = reader.loadState();
  ASSERT_EQ(s->findBlk(s->readData, kBlocks), 3u);
  // Inner is left without any of its contents being read, so ending it has to step past all the
  // envelopes to reach Version.
  s->endBlk(s->readData);
  ASSERT_EQ(s->findBlk(s->readData, kBlocks), 1u);
  int value = 0;
  EXPECT_EQ(s->readI4(s->readData, &value, 1), 1);
  EXPECT_EQ(value, 7);
}

TEST(AsciiStateReader, RefusesABlockWhoseStructureIsBroken) {
  struct Case {
    std::vector<std::string> lines;
    // Counted from 0. A block that never ends is reported at the line that opens it, other
    // problems at the line that holds them.
    std::size_t line;
    const char *problem;
  } cases[] = {
      {{"1", "{ Version", "  2"}, 1, "never ends"},
      {{"1", "}"}, 1, "closes no block"},
      {{"1", std::string("bad\x01", 4)}, 1, "control character"},
      {{"{ Envelope", "  1", "  Key 0 0 0 0 0"}, 2, "9 expected"},
      {{"{ Envelope", "  1", "  Key 1 0 0 0 0 0 0 0 0"}, 0, "never ends"},
      {{"{ Envelope", "  Key 1 nan 0 0 0 0 0 0 0", "}"}, 1, "where a number belongs"},
      {{"{ Envelope", "  Key 1 0 9 0 0 0 0 0 0", "}"}, 1, "span type"},
      {{"{ Envelope", "  Behaviors 1 7", "}"}, 1, "behaviour"},
      {{"{ Texture", "  Gradient 3 0 1 0 0 0 1 1 1 1", "}"}, 1, "axis"},
      {{"{ Texture", "  Marble 1", "}"}, 1, "unknown texture layer"},
      // Past envelopes nested in one another, the next block is checked.
      {{"{ Envelope", "{ Envelope", "}", "}", "{ Envelope", "  Key 1 0 9 0 0 0 0 0 0", "}"},
       5,
       "span type"},
      {{"{ Envelope", "{ Envelope", "}"}, 0, "never ends"},
  };
  for (const Case &c : cases) {
    try {
      // The structure is checked on construction, before any read, so a broken block throws here
      // and the next line is reached only when it was accepted.
      AsciiStateReader reader(c.lines);
      ADD_FAILURE() << "accepted a block with " << c.problem;
    } catch (const AsciiStateError &error) {
      EXPECT_EQ(error.line(), c.line) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
    }
  }
}

} // namespace
