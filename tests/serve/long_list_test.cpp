// A scene of 50,000 slots in `kova-host serve`: the panels (every answer
// carries them) read the mixer list's rows in one pass, so an edit and a
// look at the panels are answered within the connection's timeout, not
// after the minutes a walk to every row from the list's head takes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "../scenario/state_builder.h"
#include "live_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

constexpr int slotCount = 50000;

class LongList : public TestFolder {
protected:
  LongList() : TestFolder("kova-long-list") {}

  std::string manySlots() {
    json scene = json::parse(std::ifstream(testing_paths::sourcePath("examples/example.json")));
    scenario::Block block;
    const char *morphs[] = {"bulge", "wave", "lift", "twist"};
    for (int slot = 0; slot < slotCount; ++slot) {
      scenario::Slot plain;
      plain.morph = morphs[slot % 4];
      block.slots.push_back(plain);
    }
    scene["items"][0]["displacement"]["state"] = block.items();
    return write("many.json", scene.dump());
  }
};

TEST_F(LongList, TheMixerListOfFiftyThousandSlotsIsReadInOnePass) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow every step past the timeout this test sets";
#endif
  LiveServer server({manySlots()});
  ASSERT_TRUE(server.started()) << server.startOutput();
  std::string answer =
      exchange(server, "POST", "/api/action", R"({"action": "tab \"mixer\""})", 10);
  ASSERT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
  answer = exchange(server, "POST", "/api/action",
                    R"({"action": "row \"Morph Mixer List\" 49998"})", 10);
  ASSERT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
  json panels = json::parse(bodyOf(exchange(server, "GET", "/api/panels", "", 10)));
  const json *list = nullptr;
  for (const json &control : panels["panels"][0]["controls"])
    if (control["label"] == "Morph Mixer List")
      list = &control;
  ASSERT_NE(list, nullptr);
  const json &rows = (*list)["table"]["rows"];
  ASSERT_EQ(rows.size(), std::size_t(slotCount));
  for (int row : {0, 1, 2, 3, 25001, 49999})
    EXPECT_EQ(rows[row][0], std::string(std::array{"bulge", "wave", "lift", "twist"}[row % 4]))
        << row;
  EXPECT_EQ((*list)["table"]["selected"], json::array({49998}));
}

} // namespace
