// Kova's block through the host's ASCII encoding, the path every save into a
// LightWave scene and every load from one takes: the same instance comes
// back, and short, older or damaged blocks mean what they mean in the typed
// items.
#include "persist_fixture.h"

#include <climits>
#include <string>
#include <vector>

#include "host/callbacks.h"
#include "io/lws_state_items.h"
#include "io/lws_state_reader.h"
#include "io/lws_state_writer.h"

namespace {

using nlohmann::json;

std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

class AsciiBlock : public PersistTest {
protected:
  static std::string saveAscii(MixerInstance *instance) {
    simhost::AsciiStateWriter writer;
    EXPECT_EQ(kovaSave(instance, writer.saveState()), nullptr);
    EXPECT_FALSE(writer.failed());
    return writer.text();
  }

  MixerInstance *loadAscii(const std::vector<std::string> &lines) {
    MixerInstance *instance = create();
    simhost::AsciiStateReader reader(lines);
    EXPECT_EQ(kovaLoad(instance, reader.loadState()), nullptr);
    return instance;
  }

  static std::string asciiOf(const json &items) {
    simhost::AsciiStateWriter writer;
    simhost::writeStateItems(items, writer);
    return writer.text();
  }

  // Loads the items both ways; answers the two instances' typed saves.
  std::pair<json, json> loadedBothWays(const json &items) {
    MixerInstance *typed = load(items);
    MixerInstance *ascii = loadAscii(linesOf(asciiOf(items)));
    std::pair<json, json> saves{save(typed), save(ascii)};
    destroy(typed);
    destroy(ascii);
    return saves;
  }
};

TEST_F(AsciiBlock, APopulatedInstanceComesBackTheSame) {
  MixerInstance *original = populated();
  json items = save(original);
  std::string text = saveAscii(original);
  EXPECT_EQ(text, asciiOf(items)) << "the live save and the converted items differ";
  EXPECT_NE(text.find("\n\"G:legs\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("{ Envelope\n"), std::string::npos) << text;
  EXPECT_NE(text.find("{ Texture\n"), std::string::npos) << text;
  MixerInstance *back = loadAscii(linesOf(text));
  EXPECT_EQ(saveAscii(back), text);
  EXPECT_EQ(save(back), items);
}

// Texts with spaces, empty texts and texts at the length limit, which a
// host counting readStr's limit with its NUL would cut one short.
TEST_F(AsciiBlock, TextsComeBackAsTheTypedItemsGiveThem) {
  for (std::string name : {std::string("left leg  raise"), std::string(), std::string(" x "),
                           std::string(255, 'n'), std::string(300, 'm')}) {
    MixerInstance *original = populated();
    original->name = name.c_str();
    auto [typed, ascii] = loadedBothWays(save(original));
    EXPECT_EQ(ascii, typed) << name;
    EXPECT_EQ(typed[5]["s"].get<std::string>().size(), std::min<std::size_t>(name.size(), 255));
    destroy(original);
  }
}

// The item-count rules decide what a short block (an older version's, or a
// cut one) means, in either encoding. A wrong count makes the reader take
// items for others, and there readStr takes a number's line as a text where
// the typed items refuse it: such blocks only have to load and save again.
TEST_F(AsciiBlock, ShortBlocksMeanWhatTheyMeanInTypedItems) {
  json block = save(populated());
  for (std::size_t size = 0; size <= block.size(); ++size) {
    auto [typed, ascii] = loadedBothWays(json(block.begin(), block.begin() + long(size)));
    EXPECT_EQ(ascii, typed) << "cut after " << size << " items";
  }
  for (std::size_t index = 0; index < block.size(); ++index) {
    if (!block[index].contains("i"))
      continue;
    for (int count : {2000000000, -1, 0, 3}) {
      json damaged = block;
      damaged[index] = {{"i", count}};
      MixerInstance *instance = loadAscii(linesOf(asciiOf(damaged)));
      EXPECT_NO_THROW(loadAscii(linesOf(saveAscii(instance))));
      destroy(instance);
    }
  }
}

// A line of another kind may read differently (a number line is a text to
// readStr), but never crashes, and the instance saves a block it can read.
TEST_F(AsciiBlock, DamagedLinesLoadWhatTheyCanOrAreRefused) {
  std::vector<std::string> lines = linesOf(saveAscii(populated()));
  const std::vector<std::string> strangers = {"\"9\"", "1 2",         "1.5",      "1 2 3",
                                              "",      "plain words", "ffffffff", "}"};
  int refused = 0;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    for (const std::string &stranger : strangers) {
      std::vector<std::string> damaged = lines;
      damaged[index] = stranger;
      try {
        MixerInstance *instance = loadAscii(damaged);
        EXPECT_NO_THROW(loadAscii(linesOf(saveAscii(instance))));
      } catch (const simhost::AsciiStateError &) {
        ++refused; // a broken envelope, texture or brace
      }
    }
    std::vector<std::string> cut(lines.begin(), lines.begin() + long(index));
    try {
      loadAscii(cut);
    } catch (const simhost::AsciiStateError &error) {
      EXPECT_NE(std::string(error.what()).find("never ends"), std::string::npos) << error.what();
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(AsciiBlock, ANameTheSceneCannotCarryIsRefusedNotBent) {
  MixerInstance *instance = populated();
  instance->name = "say \"hi\"";
  simhost::AsciiStateWriter writer;
  kovaSave(instance, writer.saveState());
  ASSERT_TRUE(writer.failed());
  EXPECT_NE(writer.problems()[0].find("say \"hi\""), std::string::npos) << writer.problems()[0];
}

} // namespace
