// The STATE encoding: what the writer stores, what the reader hands back, and
// how the reader refuses malformed arrays and mismatched reads.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "host.h"
#include "io/state_store.h"
#include "services/service_tables.h"

namespace {

using nlohmann::json;
using simhost::StateReader;
using simhost::StateWriter;

// Comparing bits tells -0.0 from 0.0, which == does not. memcpy reads the representation without
// breaking the aliasing rules.
std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(StateWriter, StoresOneItemPerCall) {
  // The item's shape follows the count: one value is stored bare and several become an array. A
  // null text is stored as an empty string, and a count of 0 adds no item.
  StateWriter writer;
  const LWSaveState *state = writer.saveState();
  int one = 5;
  int two[] = {1, -2};
  float half = 0.5f;
  // The third value comes out as 0.30000001192092896 because the float is widened to double before
  // it is printed.
  float point[] = {1.0f, -2.5f, 0.3f};
  state->writeI4(state->writeData, &one, 1);
  state->writeI4(state->writeData, two, 2);
  state->writeFP(state->writeData, &half, 1);
  state->writeFP(state->writeData, point, 3);
  state->writeStr(state->writeData, "smile");
  state->writeStr(state->writeData, nullptr);
  state->writeI4(state->writeData, two, 0); // nothing to store
  EXPECT_EQ(writer.items(), json::parse(R"([{"i": 5}, {"i": [1, -2]}, {"f": 0.5},
      {"f": [1.0, -2.5, 0.30000001192092896]}, {"s": "smile"}, {"s": ""}])"));
}

TEST(StateWriter, PrintsFloatsSoThatTheyReadBackExactly) {
  // Covers signed zero, both ends of the normal range, subnormals and both infinities. The literal
  // 16777217 is 2^24 + 1, which a float cannot hold, so it is already rounded before it is
  // written.
  const float values[] = {0.3f,         10.5f,  -0.0f,       FLT_MAX,     -FLT_MAX,  FLT_MIN,
                          FLT_TRUE_MIN, 1e-40f, 1.0f / 3.0f, 16777217.0f, HUGE_VALF, -HUGE_VALF};
  StateWriter writer;
  for (float value : values)
    writer.writeFloats(&value, 1);
  // The items go through printed text, so the test covers the digits that are written and not just
  // the values in memory.
  StateReader reader(json::parse(writer.items().dump()));
  for (float value : values) {
    float back = 0;
    ASSERT_EQ(reader.readFloats(&back, 1), 1);
    EXPECT_EQ(bitsOf(back), bitsOf(value)) << value;
  }
  // NaN is kept out of the loop and checked by its stored form. JSON has no number for NaN or the
  // infinities, so they are stored as strings.
  float nan = std::numeric_limits<float>::quiet_NaN();
  writer.writeFloats(&nan, 1);
  EXPECT_EQ(writer.items().back(), json::parse(R"({"f": "nan"})"));
  // Index 10 is HUGE_VALF in the list above, as each value made one item.
  EXPECT_EQ(writer.items()[10], json::parse(R"({"f": "inf"})"));
}

class StateReading : public ::testing::Test {
protected:
  StateReader reader{json::parse(R"([{"i": 7}, {"f": [1, 2, 3]}, {"s": "jaw"},
      {"s": "a long text"}, {"i": [4, 5]}])")};
  // Declared after reader, because members are initialised in that order and the record comes from
  // the reader.
  const LWLoadState *state = reader.loadState();
};

TEST_F(StateReading, ReadsItemsInOrder) {
  int number = 0;
  float vector[3] = {};
  char text[8];
  int pair[2] = {};
  EXPECT_EQ(state->readI4(state->readData, &number, 1), 1);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(state->readFP(state->readData, vector, 3), 3);
  EXPECT_EQ(vector[2], 3.0f);
  // The limit counts characters without the terminating NUL, so a buffer of 8 allows 7. The result
  // is the length.
  EXPECT_EQ(state->readStr(state->readData, text, 7), 3);
  EXPECT_STREQ(text, "jaw");
  // The rest of the cut text is dropped with its item; the next read finds the ints.
  EXPECT_EQ(state->readStr(state->readData, text, 6), 6); // cut to max characters
  EXPECT_STREQ(text, "a long");
  EXPECT_EQ(state->readI4(state->readData, pair, 2), 2);
  EXPECT_EQ(pair[1], 5);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.failed());
}

TEST_F(StateReading, AMismatchReadsNothingAndLeavesTheItem) {
  float value = 9.0f;
  char text[4] = "xyz";
  EXPECT_EQ(state->readFP(state->readData, &value, 1), 0); // an int is next
  // A failed text read answers -1, since 0 is a valid length for an empty text.
  EXPECT_EQ(state->readStr(state->readData, text, 3), -1);
  EXPECT_EQ(value, 9.0f);
  EXPECT_STREQ(text, "xyz");
  EXPECT_EQ(reader.position(), 0u);
  int number = 0;
  // The two refused reads did not move the position, so the int can still be read as what it is.
  EXPECT_EQ(state->readI4(state->readData, &number, 1), 1);
  // The kind matches here but the count does not, and that is refused as well; the reader does not
  // hand out part of an item.
  EXPECT_EQ(state->readFP(state->readData, &value, 1), 0); // three are stored
  EXPECT_EQ(reader.position(), 1u);
  ASSERT_EQ(reader.problemCount(), 3u);
  // Each problem names the position of the item it concerns. The refused reads of float, text and
  // float again make the three entries.
  EXPECT_EQ(reader.problems()[0], "/0: expected a float item, found an int");
  EXPECT_EQ(reader.problems()[2], "/1: holds 3 floats, 1 asked for");
}

TEST(StateReader, ReadsNothingAtTheEndAndKeepsABoundedLog) {
  StateReader reader(json::parse(R"([{"i": 1}])"));
  const LWLoadState *state = reader.loadState();
  int number = 0;
  char text[4] = "abc";
  ASSERT_EQ(state->readI4(state->readData, &number, 1), 1);
  // Two failing reads in each of 1000 rounds give 2000 problems, and the envelope and texture
  // reads below bring it to 2002.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    EXPECT_EQ(state->readI4(state->readData, &number, 1), 0);
    EXPECT_EQ(state->readStr(state->readData, text, 3), -1);
  }
  EXPECT_EQ(reader.readEnvelope(), nullptr);
  EXPECT_EQ(reader.readTexture(), nullptr);
  EXPECT_EQ(number, 1);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(reader.problemCount(), 2002u);
  // The counter goes on past the limit while the list stops growing. The first entry is still the
  // earliest problem, so later ones do not push it out.
  EXPECT_EQ(reader.problems().size(), StateReader::kProblemsKept);
  EXPECT_EQ(reader.problems()[0], "/1: no int item left, the data ends");
}

TEST(StateReader, RefusesNullBuffersAndCountsBelowOne) {
  StateReader reader(json::parse(R"([{"i": 1}, {"s": "x"}])"));
  int number = 0;
  EXPECT_EQ(reader.readInts(nullptr, 1), 0);
  EXPECT_EQ(reader.readInts(&number, 0), 0);
  EXPECT_EQ(reader.readInts(&number, -3), 0);
  // The int is still there, so the calls with a null buffer or a count below one used nothing up.
  EXPECT_EQ(reader.readInts(&number, 1), 1);
  char text[2];
  EXPECT_EQ(reader.readText(nullptr, 5), -1);
  EXPECT_EQ(reader.readText(text, -1), -1);
  // A limit of 0 is valid, unlike -1: the text is cut to nothing, yet its item is used up, which
  // is why the reader is at the end afterwards.
  EXPECT_EQ(reader.readText(text, 0), 0); // only the NUL fits
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(reader.atEnd());
}

TEST(StateWriter, StoresTextsThatAreNotUtf8AsBytes) {
  // A lone 0xE9 is not valid UTF-8, and dump() throws on strings that are not. Such texts are
  // therefore stored as arrays of byte values, here 99, 97, 102, 233.
  const char *latin1 = "caf\xe9";
  const char *cut = "\xc3"; // the first byte of a two-byte character
  StateWriter writer;
  writer.writeText(latin1);
  writer.writeText(cut);
  // The same word in valid UTF-8 stays an ordinary string.
  writer.writeText("caf\xc3\xa9");
  std::string dumped = writer.items().dump(); // scene files are written this way
  EXPECT_EQ(dumped, R"([{"s":[99,97,102,233]},{"s":[195]},{"s":"café"}])");
  StateReader reader(json::parse(dumped));
  char text[8];
  for (const char *expected : {latin1, cut, "caf\xc3\xa9"}) {
    // A failed read would return -1 and leave the buffer alone, so the comparison would look at
    // the wrong text.
    ASSERT_GE(reader.readText(text, 7), 0);
    EXPECT_STREQ(text, expected);
  }
}

TEST(StateReader, TextsEndAtAnEmbeddedNul) {
  StateReader reader(json::parse(R"([{"s": "ab\u0000cd"}])"));
  char text[8];
  // The stored string has five characters, but the length ends at the NUL: callers get a C string
  // and could not see anything after it.
  EXPECT_EQ(reader.readText(text, 7), 2);
  EXPECT_STREQ(text, "ab");
}

struct Malformed {
  // The JSON text to parse, and the beginning of the error message expected for it.
  const char *state;
  const char *error;
};

class MalformedState : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedState, IsRefusedNamingThePlace) {
  try {
    // The second argument is the path put in front of the positions in messages. The whole array
    // is checked on construction, before anything is read.
    StateReader reader(json::parse(GetParam().state), "/items/0/displacement/state");
    FAIL() << "accepted " << GetParam().state;
  } catch (const std::runtime_error &error) {
    // rfind with position 0 tests whether the message starts with the expected text, so the
    // wording after the path and the first words is left open.
    EXPECT_EQ(std::string(error.what()).rfind(GetParam().error, 0), 0u) << error.what();
  }
}

// The path leads to the innermost value at fault, such as /0/i/1 for the second number of an
// array. The range cases lie just outside: 2147483648 is one above the largest 32-bit int, and
// 1e39 is above FLT_MAX, about 3.4e38. "infinity" is refused although "inf" is a valid float.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MalformedState,
    ::testing::Values(
        Malformed{R"({"i": 1})", "/items/0/displacement/state: expected an array"},
        Malformed{R"([{"i": 1}, 5])", "/items/0/displacement/state/1: expected an object"},
        Malformed{R"([{}])", "/items/0/displacement/state/0: expected an object"},
        Malformed{R"([{"i": 1, "f": 2}])", "/items/0/displacement/state/0: expected an object"},
        Malformed{R"([{"x": 1}])", "/items/0/displacement/state/0: unknown item key \"x\""},
        Malformed{R"([{"i": "7"}])", "/items/0/displacement/state/0/i: expected an integer"},
        Malformed{R"([{"i": 1.5}])", "/items/0/displacement/state/0/i: expected an integer"},
        Malformed{R"([{"i": [1, true]}])",
                  "/items/0/displacement/state/0/i/1: expected an integer"},
        Malformed{R"([{"i": 2147483648}])", "/items/0/displacement/state/0/i: integer beyond"},
        Malformed{R"([{"i": -2147483649}])", "/items/0/displacement/state/0/i: integer beyond"},
        Malformed{R"([{"i": []}])", "/items/0/displacement/state/0/i: expected at least one"},
        Malformed{R"([{"f": null}])", "/items/0/displacement/state/0/f: expected a number"},
        Malformed{R"([{"f": "infinity"}])", "/items/0/displacement/state/0/f: expected a number"},
        Malformed{R"([{"f": 1e39}])", "/items/0/displacement/state/0/f: number beyond"},
        Malformed{R"([{"s": 5}])", "/items/0/displacement/state/0/s: expected a string"},
        Malformed{R"([{"s": [65, 256]}])", "/items/0/displacement/state/0/s/1: expected a byte"},
        Malformed{R"([{"s": [-1]}])", "/items/0/displacement/state/0/s/0: expected a byte"},
        Malformed{R"([{"envelope": 5}])", "/items/0/displacement/state/0/envelope: expected"},
        Malformed{R"([{"envelope": {"keys": [{"time": "x"}]}}])",
                  "/items/0/displacement/state/0/envelope/keys/0/time: expected a number"},
        Malformed{R"([{"texture": {"layers": [{"type": "plaid"}]}}])",
                  "/items/0/displacement/state/0/texture/layers/0"}));

TEST(StateReader, TakesTheExtremesOfBothRanges) {
  // The large number is FLT_MAX written as a double. An array may mix numbers with the special
  // strings, and a whole number such as 7 is accepted as a float.
  StateReader reader(json::parse(
      R"([{"i": [2147483647, -2147483648]}, {"f": [3.4028234663852886e38, "-inf", "nan", 7]}])"));
  int ints[2];
  float floats[4];
  ASSERT_EQ(reader.readInts(ints, 2), 2);
  EXPECT_EQ(ints[0], INT32_MAX);
  EXPECT_EQ(ints[1], INT32_MIN);
  ASSERT_EQ(reader.readFloats(floats, 4), 4);
  EXPECT_EQ(floats[0], FLT_MAX);
  EXPECT_EQ(floats[1], -HUGE_VALF);
  EXPECT_TRUE(std::isnan(floats[2]));
  EXPECT_EQ(floats[3], 7.0f);
}

// Envelope and texture data go through the host's own functions.
class StateServices : public ::testing::Test {
protected:
  void SetUp() override { host.messages().echo = false; }
  simhost::Host host;
  LWEnvelopeFuncs *envelopes = simhost::envelopeService();
  LWTextureFuncs *textures = simhost::textureService();
};

TEST_F(StateServices, EnvelopesTravelAsTheirOwnItems) {
  // The curve rises from 1 at time 0 to 5 at time 2, so it is 3 at time 1. With a period of 2,
  // time 3 falls on time 1 again.
  json saved = json::parse(R"([{"envelope": {"keys": [
      {"time": 0, "value": 1, "shape": "linear"}, {"time": 2, "value": 5, "shape": "linear"}],
      "pre": "constant", "post": "repeat"}}])");
  StateReader reader(saved);
  LWEnvelopeID envelope = envelopes->create(nullptr, "curve", LWET_KOVA_VALUE);
  ASSERT_EQ(envelopes->load(envelope, reader.loadState()), nullptr);
  EXPECT_DOUBLE_EQ(envelopes->evaluate(envelope, 1.0), 3.0);
  EXPECT_DOUBLE_EQ(envelopes->evaluate(envelope, 3.0), 3.0);         // repeated
  EXPECT_NE(envelopes->load(envelope, reader.loadState()), nullptr); // nothing left
  StateWriter writer;
  ASSERT_EQ(envelopes->save(envelope, writer.saveState()), nullptr);
  StateReader again(writer.items());
  LWEnvelopeID copy = envelopes->create(nullptr, "copy", LWET_KOVA_VALUE);
  ASSERT_EQ(envelopes->load(copy, again.loadState()), nullptr);
  // One point lies before the first key, two between the keys and two after the last, so both end
  // behaviours are compared along with the keys. Equality is exact, as the same data must give the
  // same arithmetic.
  for (double x : {-1.0, 0.5, 1.5, 2.5, 7.25})
    EXPECT_EQ(envelopes->evaluate(copy, x), envelopes->evaluate(envelope, x)) << x;
  envelopes->destroy(envelope);
  envelopes->destroy(copy);
}

TEST_F(StateServices, TexturesTravelAsTheirOwnItems) {
  json saved = json::parse(R"([{"texture": {"layers": [
      {"type": "constant", "color": [0.25, 0.5, 1], "opacity": 1}]}}, {"i": 3}])");
  StateReader reader(saved);
  LWTextureID texture = textures->create(TRT_COLOR, "mask", nullptr, nullptr);
  textures->load(texture, reader.loadState());
  // The refused load must leave both sides alone: the colour read below is still that of the first
  // load, and the reader's position is still at the int.
  textures->load(texture, reader.loadState()); // an int is next: no change
  LWMicropol where{};
  double colour[4] = {};
  textures->evaluate(texture, &where, colour);
  EXPECT_EQ(colour[0], 0.25);
  EXPECT_EQ(colour[2], 1.0);
  EXPECT_EQ(reader.position(), 1u);
  StateWriter writer;
  textures->save(texture, writer.saveState());
  EXPECT_EQ(writer.items()[0]["texture"]["layers"][0]["color"], json::parse("[0.25, 0.5, 1.0]"));
  textures->destroy(texture);
}

TEST_F(StateServices, ForeignStateRecordsAreNotTouched) {
  int marker = 0;
  // Records with only a data pointer, which does not point to a StateReader or StateWriter. The
  // services have to recognise this before they use the pointer; otherwise they would treat the
  // int as one of those objects.
  LWLoadState foreignLoad{};
  foreignLoad.readData = &marker;
  LWSaveState foreignSave{};
  foreignSave.writeData = &marker;
  LWEnvelopeID envelope = envelopes->create(nullptr, "curve", LWET_KOVA_VALUE);
  // Envelope calls report the refusal through a non-null error, and a null record is refused in
  // the same way.
  EXPECT_NE(envelopes->load(envelope, &foreignLoad), nullptr);
  EXPECT_NE(envelopes->save(envelope, &foreignSave), nullptr);
  EXPECT_NE(envelopes->load(envelope, nullptr), nullptr);
  LWTextureID texture = textures->create(TRT_COLOR, "mask", nullptr, nullptr);
  textures->load(texture, &foreignLoad);
  textures->save(texture, &foreignSave);
  // The texture calls are checked only through this: the int behind both records is unchanged.
  EXPECT_EQ(marker, 0);
  envelopes->destroy(envelope);
  textures->destroy(texture);
}

} // namespace
