// Editing a baked, keyed scene in `kova-host serve`: every edit is an undo
// step, yet the server's memory stays within a fixed bound, and each edit
// saves the instance's block once. The scene: 60 slots keyed at every one of
// 600 frames (1.8 MB; docs/page.md gives the figures for 3,000 frames).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "../scenario/state_builder.h"
#include "live_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

constexpr int slotCount = 60;

class UndoMemory : public TestFolder {
protected:
  UndoMemory() : TestFolder("kova-undo-memory") {}

  // The example's plane with a block of 60 slots, each keyed at every one
  // of `frames` frames (a lip-sync track baked into keys).
  std::string keyedScene(int frames) {
    json scene = json::parse(std::ifstream(testing_paths::sourcePath("examples/example.json")));
    scenario::Block block;
    block.name = "baked";
    const char *morphs[] = {"bulge", "wave", "lift", "twist"};
    for (int slot = 0; slot < slotCount; ++slot) {
      std::vector<std::pair<double, double>> keys;
      for (int frame = 0; frame < frames; ++frame)
        keys.emplace_back(frame / 30.0, ((frame * 7 + slot * 13) % 100) / 100.0);
      scenario::Slot keyed;
      keyed.morph = morphs[slot % 4];
      keyed.keyEnvelope = scenario::envelope(keys, "tcb");
      block.slots.push_back(keyed);
    }
    scene["frames"] = {0, frames};
    scene["items"][0]["displacement"]["state"] = block.items();
    return write("baked.json", scene.dump());
  }
};

// One edit as the page makes it: the action, then a look at the mesh.
void edit(const LiveServer &server, int n) {
  std::string line = "set \"name\" \"take " + std::to_string(n) + "\"";
  std::string answer = exchange(server, "POST", "/api/action", json{{"action", line}}.dump());
  ASSERT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << bodyOf(answer).substr(0, 300);
  ASSERT_EQ(statusLine(exchange(server, "GET", "/api/points")), "HTTP/1.1 200 OK");
}

long saves(const LiveServer &server) {
  return json::parse(bodyOf(exchange(server, "GET", "/api/evaluations")))["saves"];
}

TEST_F(UndoMemory, AHundredEditsOfAKeyedSceneStayWithinABoundAndSaveOnceEach) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's quarantine holds freed memory on purpose";
#endif
  std::string scene = keyedScene(600);
  LiveServer server({scene, "--save", (dir / "out/saved.json").string()});
  ASSERT_TRUE(server.started()) << server.startOutput();
  ASSERT_EQ(statusLine(exchange(server, "POST", "/api/action", R"({"action": "tab \"common\""})")),
            "HTTP/1.1 200 OK");
  for (int n = 1; n <= 5; ++n)
    edit(server, n);
  long warm = server.residentBytes();
  long savedBefore = saves(server);
  auto start = std::chrono::steady_clock::now();
  for (int n = 6; n <= 100; ++n)
    edit(server, n);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long last = server.residentBytes();
  RecordProperty("residentAfter5Edits", std::to_string(warm));
  RecordProperty("residentAfter100Edits", std::to_string(last));
  RecordProperty("secondsPerEdit", std::to_string(seconds / 95));
  EXPECT_EQ(saves(server) - savedBefore, 95);
  // Each step shares the keys it did not change: 95 more steps cost far less
  // than one more copy of the block as a tree (some 40 MB here), and between
  // edits the server holds no tree of the block at all.
  EXPECT_LT(last - warm, 16l << 20) << "after 5 edits: " << warm << " bytes, after 100: " << last;
  EXPECT_LT(last, 128l << 20);
  json panels = json::parse(bodyOf(exchange(server, "GET", "/api/panels")));
  EXPECT_EQ(panels["undo"], 100);

  // Undo walks back through the steps, each block whole.
  for (int n = 99; n >= 97; --n)
    ASSERT_EQ(statusLine(exchange(server, "POST", "/api/undo", "{}")), "HTTP/1.1 200 OK");
  ASSERT_EQ(statusLine(exchange(server, "POST", "/api/save", "{}")), "HTTP/1.1 200 OK");
  json saved = json::parse(std::ifstream(dir / "out/saved.json"));
  json state = saved["items"][0]["displacement"]["state"];
  EXPECT_EQ(state[5], json({{"s", "take 97"}}));
  EXPECT_EQ(state.dump().find("take 98"), std::string::npos);
  std::size_t envelopes = 0;
  for (const json &item : state)
    envelopes += item.contains("envelope") && item["envelope"]["keys"].size() == 600;
  EXPECT_EQ(envelopes, std::size_t(slotCount));
}

} // namespace
