// Envelopes in JSON: the fields, their defaults, exact round trips and errors
// that name the place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "envelope_test_support.h"
#include "scene/envelope_json.h"

namespace {

using namespace envelope_test;
using nlohmann::json;
using simhost::Behavior;
using simhost::envelopeFromJson;
using simhost::envelopeToJson;

// JSON documents go through envelopeFromJson and the resulting Envelope is checked field by field;
// the round trip adds envelopeToJson and a pass through text. The second argument is the path of
// the envelope within a larger document. It matters only when reading fails: the reader appends
// the key index and field to it and throws a runtime_error, whose whole text the error tests
// compare.
TEST(EnvelopeJson, ReadsEveryField) {
  Envelope envelope = envelopeFromJson(json::parse(R"({
      "keys": [ { "time": 0.5, "value": -2, "shape": "bezier2d", "tension": 0.1,
                  "continuity": 0.2, "bias": 0.3, "params": [1, 2, 3, 4] } ],
      "pre": "oscillate", "post": "offset" })"),
                                       "");
  ASSERT_EQ(envelope.keyCount(), 1u);
  const EnvelopeKey &k = envelope.key(0);
  EXPECT_EQ(k.time, 0.5);
  EXPECT_EQ(k.value, -2);
  EXPECT_EQ(k.shape, KeyShape::Bezier2D);
  EXPECT_EQ(k.tension, 0.1);
  EXPECT_EQ(k.continuity, 0.2);
  EXPECT_EQ(k.bias, 0.3);
  EXPECT_EQ(k.params, (std::array<double, 4>{1, 2, 3, 4}));
  EXPECT_EQ(envelope.pre(), Behavior::Oscillate);
  EXPECT_EQ(envelope.post(), Behavior::OffsetRepeat);
}

TEST(EnvelopeJson, OmittedFieldsDefaultToTcbZerosAndConstant) {
  Envelope envelope = envelopeFromJson(json::parse(R"({ "keys": [ { "time": 2 }, {} ] })"), "");
  ASSERT_EQ(envelope.keyCount(), 2u);
  // The empty key takes time 0 and so sorts ahead of the one written first. Index 1 is therefore
  // the key with time 2, whose other fields were all left out.
  const EnvelopeKey &k = envelope.key(1);
  EXPECT_EQ(k.time, 2);
  EXPECT_EQ(k.value, 0);
  EXPECT_EQ(k.shape, KeyShape::TCB);
  EXPECT_EQ(k.tension, 0);
  EXPECT_EQ(k.params, (std::array<double, 4>{}));
  EXPECT_EQ(envelope.pre(), Behavior::Constant);
  EXPECT_EQ(envelope.post(), Behavior::Constant);
  // The "keys" array may be missing altogether; the result is an envelope without keys, not an
  // error.
  EXPECT_EQ(envelopeFromJson(json::object(), "").keyCount(), 0u);
}

TEST(EnvelopeJson, SortsKeysGivenOutOfOrder) {
  Envelope envelope =
      envelopeFromJson(json::parse(R"({ "keys": [ { "time": 3 }, { "time": 1 } ] })"), "");
  EXPECT_EQ(envelope.key(0).time, 1);
}

TEST(EnvelopeJson, NamesMatchTheirCodes) {
  const std::pair<const char *, KeyShape> shapes[] = {
      {"tcb", KeyShape::TCB},         {"hermite", KeyShape::Hermite},
      {"bezier", KeyShape::Bezier},   {"linear", KeyShape::Linear},
      {"stepped", KeyShape::Stepped}, {"bezier2d", KeyShape::Bezier2D}};
  for (const auto &[name, shape] : shapes) {
    // The depth of the braces matters. A list made up only of name and value pairs becomes a JSON
    // object, so the extra level is what makes "keys" an array holding one key object. With one
    // level less it would be an object, which the reader rejects.
    json text = {{"keys", {{{"shape", name}}}}};
    EXPECT_EQ(envelopeFromJson(text, "").key(0).shape, shape) << name;
  }
  const std::pair<const char *, Behavior> behaviors[] = {
      {"reset", Behavior::Reset},         {"constant", Behavior::Constant},
      {"repeat", Behavior::Repeat},       {"oscillate", Behavior::Oscillate},
      {"offset", Behavior::OffsetRepeat}, {"linear", Behavior::Linear}};
  for (const auto &[name, behavior] : behaviors) {
    // A document with only this field is enough, since neither the keys nor the other behaviour
    // are required.
    EXPECT_EQ(envelopeFromJson({{"pre", name}}, "").pre(), behavior) << name;
    EXPECT_EQ(envelopeFromJson({{"post", name}}, "").post(), behavior) << name;
  }
}

TEST(EnvelopeJson, RoundTripsEveryShapeAndAwkwardNumbersExactly) {
  Envelope original;
  const KeyShape shapes[] = {KeyShape::TCB,    KeyShape::Hermite, KeyShape::Bezier,
                             KeyShape::Linear, KeyShape::Stepped, KeyShape::Bezier2D};
  for (int i = 0; i < 6; ++i) {
    // Thirds and sevenths have no exact binary form, so a digit lost in writing would show. The
    // 1e-300 survives only at i = 0, where the value is -1e-300; beside 0.1 or more it is rounded
    // away. The times rise with i, so index i means the same key before and after.
    EnvelopeKey k = withTcb(key(i / 3.0, 0.1 * i - 1e-300, shapes[i]), 1.0 / 7, -0.3, 2e-9);
    // Each key gets tangent settings and params whatever its shape, so the writer may not leave
    // them out for shapes such as linear or stepped.
    original.addKey(withParams(k, 1.0 / 3, -2.5e10, 0.1, 123456.789));
  }
  original.setPre(Behavior::Linear);
  original.setPost(Behavior::Repeat);

  json written = envelopeToJson(original);
  // Going through dump and parse puts the numbers into decimal text and back, which handing over
  // the json value directly would not test.
  Envelope read = envelopeFromJson(json::parse(written.dump()), "");
  EXPECT_EQ(envelopeToJson(read), written);
  ASSERT_EQ(read.keyCount(), original.keyCount());
  // Equal JSON alone would not reveal a field the writer leaves out, as it would be missing both
  // times; the fields are therefore also compared with the original.
  for (std::size_t i = 0; i < read.keyCount(); ++i) {
    EXPECT_EQ(read.key(i).time, original.key(i).time);
    EXPECT_EQ(read.key(i).value, original.key(i).value);
    EXPECT_EQ(read.key(i).shape, original.key(i).shape);
    EXPECT_EQ(read.key(i).tension, original.key(i).tension);
    EXPECT_EQ(read.key(i).params, original.key(i).params);
  }
  EXPECT_EQ(read.pre(), Behavior::Linear);
  EXPECT_EQ(read.post(), Behavior::Repeat);
}

// The message is only the part after the envelope's path: it starts with a colon if the envelope
// itself is wrong, and with a slash if the fault lies deeper.
struct BadEnvelope {
  const char *text;
  const char *message;
};

class EnvelopeJsonError : public testing::TestWithParam<BadEnvelope> {};

TEST_P(EnvelopeJsonError, NamesThePlace) {
  const std::string where = "/items/0/channels/Position.X";
  // The text must be valid JSON, because a parse error is not a runtime_error and would fail the
  // match.
  EXPECT_THAT(
      [&] { envelopeFromJson(json::parse(GetParam().text), where); },
      testing::ThrowsMessage<std::runtime_error>(testing::StrEq(where + GetParam().message)));
}

// Values are not converted: the string "1" and true are both refused as numbers. Key indices count
// entries as written. For times 3, 1, 3 the first two are accepted and the third is reported as
// /keys/2. Times are compared as numbers, so 1 and 1.0 collide, and the message prints the time as
// 1.0.
INSTANTIATE_TEST_SUITE_P(
    EnvelopeJson, EnvelopeJsonError,
    testing::Values(
        BadEnvelope{R"([])", ": expected an envelope object"},
        BadEnvelope{R"({"keys": {}})", "/keys: expected an array of keys"},
        BadEnvelope{R"({"keys": [3]})", "/keys/0: expected a key object"},
        BadEnvelope{R"({"keys": [{"time": 0}, {"time": 1}, {"time": 2, "shape": "foo"}]})",
                    "/keys/2/shape: unknown shape \"foo\""},
        BadEnvelope{R"({"keys": [{"shape": 3}]})", "/keys/0/shape: expected a shape name"},
        BadEnvelope{R"({"keys": [{"time": "1"}]})", "/keys/0/time: expected a number"},
        BadEnvelope{R"({"keys": [{"bias": true}]})", "/keys/0/bias: expected a number"},
        BadEnvelope{R"({"keys": [{"params": [1, 2, 3]}]})",
                    "/keys/0/params: expected an array of 4 numbers"},
        BadEnvelope{R"({"keys": [{"params": [1, 2, null, 4]}]})",
                    "/keys/0/params/2: expected a number"},
        BadEnvelope{R"({"keys": [{"time": 1}, {"time": 1.0, "value": 2}]})",
                    "/keys/1/time: a key at time 1.0 already exists"},
        BadEnvelope{R"({"keys": [{"time": 3}, {"time": 1}, {"time": 3}]})",
                    "/keys/2/time: a key at time 3.0 already exists"},
        BadEnvelope{R"({"pre": "bounce"})", "/pre: unknown behaviour \"bounce\""},
        BadEnvelope{R"({"post": 3})", "/post: expected a behaviour name"}));

// The parser refuses such numbers, but a document built in code may hold one.
TEST(EnvelopeJson, RejectsNonFiniteNumbers) {
  json infinite = {{"keys", {{{"time", std::numeric_limits<double>::infinity()}}}}};
  // Infinity is a number as far as the JSON type goes, so it passes the "expected a number" check
  // and needs a range check with its own message.
  EXPECT_THAT([&] { envelopeFromJson(infinite, "/e"); },
              testing::ThrowsMessage<std::runtime_error>(
                  testing::StrEq("/e/keys/0/time: number out of range")));
}

TEST(EnvelopeJson, ErrorAtTheTopOfADocumentSaysSo) {
  // With an empty path the message would begin with a bare colon, so "top level" takes the place
  // of the path.
  EXPECT_THAT([] { envelopeFromJson(json(5), ""); },
              testing::ThrowsMessage<std::runtime_error>(
                  testing::StrEq("top level: expected an envelope object")));
}

} // namespace
