// What the page draws of the scene beside the mesh: GET /api/items (every
// other object's position and X scale at each frame, checked against the
// motion worked out by hand at the frame rates artists use), the effectors
// and the current slot's keys in every answer, and the reading of the
// instance's block behind them, cut short anywhere.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "serve/instance_marks.h"
#include "serve/kova_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

// A face moved up by 1 and headed a quarter turn (the page draws in its
// coordinates, as the plug-in places its effectors), a null walking
// along X, a parent scaled by 2 and sliding back along Z with a child, and
// an effector growing on X only.
std::string sceneText(double fps, int last) {
  auto ramp = [](double t1, double v0, double v1) {
    return json{{"keys",
                 {{{"time", 0.0}, {"value", v0}, {"shape", "linear"}},
                  {{"time", t1}, {"value", v1}, {"shape", "linear"}}}}};
  };
  json mesh = {
      {"points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"polygons", {{0, 1, 2}}},
      {"vmaps", {{{"type", "MORF"}, {"name", "smile"}, {"dim", 3}, {"values", {{1, 0, 0.5, 0}}}}}}};
  json scene = {{"fps", fps},
                {"frames", {0, last}},
                {"items",
                 {{{"name", "Face"},
                   {"position", {0, 1, 0}},
                   {"rotation", {M_PI / 2, 0, 0}},
                   {"mesh", mesh},
                   {"displacement", {{"server", "Kova"}, {"state", nullptr}}}},
                  {{"name", "Walker"}, {"channels", {{"Position.X", ramp(2, 0, 4)}}}},
                  {{"name", "Parent"},
                   {"position", {1, 0, 0}},
                   {"scale", {2, 2, 2}},
                   {"channels", {{"Position.Z", ramp(2, 0, -2)}}}},
                  {{"name", "Child"}, {"parent", "Parent"}, {"position", {0.5, 0.25, 0}}},
                  {{"name", "Effector"},
                   {"position", {0, 0, 1}},
                   {"scale", {1, 3, 3}},
                   {"channels", {{"Scale.X", ramp(2, 0.5, 1.5)}}}}}}};
  return scene.dump();
}

// A server on the scene, started in this process on a free port.
class SceneServer {
public:
  explicit SceneServer(const std::string &scenePath) {
    simhost::ServeOptions options;
    options.session.input = scenePath;
    options.session.plugin = testing_paths::pluginPath();
    options.port = 0;
    server_ = std::make_unique<simhost::KovaServer>(options);
    int port = server_->bind();
    listening_ = std::thread([this] { server_->listen(); });
    for (int wait = 0; wait < 10000 && !server_->running(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
  }
  ~SceneServer() {
    server_->stop();
    listening_.join();
  }
  // The panels after one script line; null when it was refused.
  json act(const std::string &line) {
    auto answer = client->Post("/api/action", json{{"action", line}}.dump(), "application/json");
    EXPECT_TRUE(answer && answer->status == 200) << line << ": " << (answer ? answer->body : "");
    return answer && answer->status == 200 ? json::parse(answer->body) : json();
  }

  std::unique_ptr<httplib::Client> client;

private:
  std::unique_ptr<simhost::KovaServer> server_;
  std::thread listening_;
};

class SceneMarks : public TestFolder {
protected:
  SceneMarks() : TestFolder("kova-scene-marks") {}
};

struct Expected {
  const char *name;
  double x, y, z, scaleX;
};

// In the face's coordinates: less its position (0, 1, 0), then turned back
// a quarter, as heading +90 degrees swings its +Z onto the world's +X.
Expected inFace(const char *name, double x, double y, double z, double scaleX) {
  return {name, -z, y - 1, x, scaleX};
}

// Each object at time t (seconds), worked out by hand from sceneText.
std::vector<Expected> byHand(double t) {
  double ramp = std::min(t, 2.0) / 2; // 0 to 1 over the first two seconds, then held
  return {inFace("Walker", 4 * ramp, 0, 0, 1),
          // The child's offset is doubled by its parent's scale.
          inFace("Parent", 1, 0, -2 * ramp, 2),
          inFace("Child", 1 + 2 * 0.5, 2 * 0.25, -2 * ramp, 1),
          inFace("Effector", 0, 0, 1, 0.5 + ramp)};
}

TEST_F(SceneMarks, ItemsFollowTheirMotionAtEveryFrameRate) {
  for (double fps : {24.0, 25.0, 29.97, 30.0, 60.0}) {
    SCOPED_TRACE(fps);
    int last = int(std::ceil(2.5 * fps)); // past the end of the ramps
    SceneServer server(write("scene.json", sceneText(fps, last)));
    auto answer = server.client->Get("/api/items");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    json tracks = json::parse(answer->body);
    EXPECT_EQ(tracks["first"], 0);
    EXPECT_EQ(tracks["last"], last);
    EXPECT_DOUBLE_EQ(tracks["fps"].get<double>(), fps);
    ASSERT_EQ(tracks["items"].size(), 4u) << "every object but the deformed face";
    for (int frame : {0, 1, 7, 13, int(fps), last}) {
      auto expected = byHand(frame / fps);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const json &item = tracks["items"][i];
        SCOPED_TRACE(std::string(expected[i].name) + " at frame " + std::to_string(frame));
        EXPECT_EQ(item["name"], expected[i].name);
        EXPECT_EQ(item["null"], true);
        ASSERT_EQ(item["positions"].size(), std::size_t(3 * (last + 1)));
        const json &at = item["positions"];
        auto index = std::size_t(3 * frame);
        EXPECT_NEAR(at[index].get<double>(), expected[i].x, 1e-9);
        EXPECT_NEAR(at[index + 1].get<double>(), expected[i].y, 1e-9);
        EXPECT_NEAR(at[index + 2].get<double>(), expected[i].z, 1e-9);
        EXPECT_NEAR(item["scaleX"][std::size_t(frame)].get<double>(), expected[i].scaleX, 1e-9);
      }
    }
  }
}

TEST_F(SceneMarks, AnswersNameTheEffectorsAsActionsChangeThem) {
  SceneServer server(write("scene.json", sceneText(30, 60)));
  EXPECT_EQ(server.act("tab \"effectors\"")["effectors"], json::array());
  json added = server.act("set \"Add Effector\" \"Effector\"");
  // Objects are numbered in file order: the effector is the fifth.
  EXPECT_EQ(added["effectors"], json::array({0x10000004}));
  EXPECT_EQ(server.act("set \"Add Effector\" \"Walker\"")["effectors"],
            json::array({0x10000004, 0x10000001}));
  auto undone = server.client->Post("/api/undo", "{}", "application/json");
  EXPECT_EQ(json::parse(undone->body)["effectors"], json::array({0x10000004}));
}

// Keys set at frames 10 and 40 tick there at every frame rate; a frame
// move keeps them, another row or none clears them, undo takes one away
// and keeps the row.
TEST_F(SceneMarks, TheCurrentSlotsKeysComeByFrame) {
  for (double fps : {24.0, 29.97, 60.0}) {
    SCOPED_TRACE(fps);
    SceneServer server(write("scene.json", sceneText(fps, 60)));
    server.act("tab \"mixer\"");
    server.act("set \"Add Morph\" \"smile\"");
    json selected = server.act("row \"Morph Mixer List\" 0");
    EXPECT_EQ(selected["slotKeys"], json::array()) << "a slot without keys";
    server.act("frame 10");
    server.act("press \"set key\"");
    server.act("frame 40");
    json keyed = server.act("press \"set key\"");
    ASSERT_EQ(keyed["slotKeys"].size(), 2u) << keyed["slotKeys"];
    EXPECT_NEAR(keyed["slotKeys"][0].get<double>(), 10, 1e-4);
    EXPECT_NEAR(keyed["slotKeys"][1].get<double>(), 40, 1e-4);
    EXPECT_EQ(server.act("frame 25")["slotKeys"], keyed["slotKeys"]);
    // Undo loads a new instance and marks the row marked before again: the
    // slot's keys come at once, less the one undone.
    auto undone = server.client->Post("/api/undo", "{}", "application/json");
    json undoneKeys = json::parse(undone->body)["slotKeys"];
    ASSERT_EQ(undoneKeys.size(), 1u) << undoneKeys;
    EXPECT_NEAR(undoneKeys[0].get<double>(), 10, 1e-4);
    json again = server.act("row \"Morph Mixer List\" 0");
    ASSERT_EQ(again["slotKeys"].size(), 1u);
    EXPECT_NEAR(again["slotKeys"][0].get<double>(), 10, 1e-4);
    server.act("set \"Add Morph\" \"smile\"");
    EXPECT_EQ(server.act("row \"Morph Mixer List\" 1")["slotKeys"], json::array());
    server.act("tab \"mixer\"");
    server.act("close");
    auto panels = json::parse(server.client->Get("/api/panels")->body);
    EXPECT_EQ(panels["slotKeys"], json::array()) << "no main panel, no current row";
  }
}

// A chain of 1,000 nulls, each one unit along X from its parent, over 500
// frames: the k-th link is at x = k at every frame, and the answer takes one
// step per item and frame, not a walk up the chain for each.
TEST_F(SceneMarks, ALongChainOfParentsIsFollowedOncePerFrame) {
  constexpr int links = 1000;
  constexpr int last = 499;
  json items = {
      {{"name", "Face"},
       {"mesh", {{"points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"polygons", {{0, 1, 2}}}}},
       {"displacement", {{"server", "Kova"}, {"state", nullptr}}}}};
  for (int k = 1; k <= links; ++k) {
    json link = {{"name", "Link" + std::to_string(k)}, {"position", {1, 0, 0}}};
    if (k > 1)
      link["parent"] = "Link" + std::to_string(k - 1);
    items.push_back(link);
  }
  json scene = {{"fps", 30}, {"frames", {0, last}}, {"items", items}};
  SceneServer server(write("chain.json", scene.dump()));
#if !defined(__SANITIZE_ADDRESS__)
  server.client->set_read_timeout(10, 0);
#endif
  auto answer = server.client->Get("/api/items");
  ASSERT_TRUE(answer) << "no answer within the timeout";
  ASSERT_EQ(answer->status, 200) << answer->body.substr(0, 200);
  json tracks = json::parse(answer->body);
  ASSERT_EQ(tracks["items"].size(), std::size_t(links));
  for (int k : {1, 2, 500, links}) {
    const json &positions = tracks["items"][std::size_t(k - 1)]["positions"];
    ASSERT_EQ(positions.size(), std::size_t(3 * (last + 1)));
    for (int frame : {0, 250, last}) {
      EXPECT_DOUBLE_EQ(positions[std::size_t(3 * frame)].get<double>(), k) << k << " at " << frame;
      EXPECT_DOUBLE_EQ(positions[std::size_t(3 * frame + 1)].get<double>(), 0.0);
    }
  }
}

TEST_F(SceneMarks, ARangeTooLongToSendIsRefused) {
  SceneServer server(write("scene.json", sceneText(30, 400000)));
  auto answer = server.client->Get("/api/items");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 409);
  EXPECT_NE(answer->body.find("4 objects over 400001 frames are too many"), std::string::npos)
      << answer->body;
}

// A shown envelope over the longest range a scene can give is sampled, not
// sent a value per frame: 2^31 - 1 frames in 4000 steps of ceil((2^31 - 1) / 4000).
TEST_F(SceneMarks, AShownEnvelopeOverAHugeRangeIsSampled) {
  SceneServer server(write("scene.json", sceneText(30, 2147483646)));
  server.act("tab \"mixer\"");
  server.act("set \"Add Morph\" \"smile\"");
  server.act("row \"Morph Mixer List\" 0");
  server.act("press \"set key\"");
  json envelope = server.act("press \"show envelope\"")["envelope"];
  ASSERT_TRUE(envelope.is_object()) << envelope;
  EXPECT_EQ(envelope["step"], 536871);
  EXPECT_EQ(envelope["values"].size(), 4000u);
}

// The example's block: one effector (the third object), a keyed slot
// "lift" (keys at 0, 1 and 2 s) and a driven one.
json exampleBlock() {
  std::ifstream in(testing_paths::sourcePath("examples/example.json"));
  return json::parse(in)["items"][0]["displacement"]["state"];
}

TEST(InstanceMarks, ReadsTheEffectorsAndTheSlotsKeys) {
  simhost::InstanceMarks marks = simhost::readInstanceMarks(exampleBlock());
  EXPECT_EQ(marks.effectorItems, std::vector<std::uint32_t>({0x10000002}));
  ASSERT_GE(marks.slotKeyTimes.size(), 2u);
  EXPECT_EQ(marks.slotKeyTimes[0], std::vector<double>({0, 1, 2}));
  EXPECT_TRUE(marks.slotKeyTimes[1].empty()) << "a driven key is not on the timeline";
}

// The face of sceneText beside a prop: a quad scaled by 2 on X and sliding
// along X from 0 to 4 over two seconds, and the null Walker.
std::string propSceneText(double fps) {
  json scene = json::parse(sceneText(fps, int(std::ceil(2.5 * fps))));
  json &items = scene["items"];
  items.erase(items.begin() + 2, items.end());
  items.push_back(
      {{"name", "Prop"},
       {"scale", {2, 1, 1}},
       {"channels", items[1]["channels"]},
       {"mesh",
        {{"points", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, {"polygons", {{0, 1, 2, 3}}}}}});
  return scene.dump();
}

// A mesh's placement, worked out by hand: its axes scaled (2 on X), then the
// slide, then into the face's coordinates (x, y, z) -> (-z, y - 1, x).
TEST_F(SceneMarks, AnotherObjectsMeshIsPlacedAtEveryFrame) {
  for (double fps : {24.0, 25.0, 29.97, 30.0, 60.0}) {
    SCOPED_TRACE(fps);
    SceneServer server(write("prop.json", propSceneText(fps)));
    json items = json::parse(server.client->Get("/api/items")->body)["items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].contains("placements")) << "a null has no mesh to place";
    const json &placements = items[1]["placements"];
    ASSERT_EQ(placements.size(), 12u * (std::ceil(2.5 * fps) + 1));
    for (int frame : {0, 1, int(fps), int(2 * fps) + 3}) {
      double slide = 4 * std::min(frame / fps, 2.0) / 2;
      double rows[12] = {0, 0, -1, 0, 0, 1, 0, -1, 2, 0, 0, slide};
      for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(placements[12 * frame + i].get<double>(), rows[i], 1e-9)
            << "frame " << frame << ", number " << i;
    }
  }
}

// The mesh as its file holds it: counts, points, then the quad's two
// triangles; every other id is refused.
TEST_F(SceneMarks, AnotherObjectsMeshIsSentOnceAsItsFileHoldsIt) {
  SceneServer server(write("prop.json", propSceneText(30)));
  json items = json::parse(server.client->Get("/api/items")->body)["items"];
  std::string prop = std::to_string(items[1]["id"].get<std::uint32_t>());
  auto answer = server.client->Get("/api/itemMesh?id=" + prop);
  ASSERT_TRUE(answer && answer->status == 200);
  std::vector<std::uint32_t> words(answer->body.size() / 4);
  std::memcpy(words.data(), answer->body.data(), 4 * words.size());
  ASSERT_EQ(words.size(), 2u + 12 + 6);
  EXPECT_EQ(words[0], 4u);
  EXPECT_EQ(words[1], 6u);
  float points[12];
  std::memcpy(points, words.data() + 2, sizeof points);
  EXPECT_EQ(std::vector<float>(points, points + 12),
            std::vector<float>({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(std::vector<std::uint32_t>(words.begin() + 14, words.end()),
            std::vector<std::uint32_t>({0, 1, 2, 0, 2, 3}));

  std::string face = "268435456"; // 0x10000000, the deformed object
  std::string walker = std::to_string(items[0]["id"].get<std::uint32_t>());
  for (const std::string &id : {face, walker, std::string(), std::string("x"), prop + "x",
                                std::string("-1"), std::string("99999999999")}) {
    auto refused = server.client->Get("/api/itemMesh?id=" + id);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 404) << id;
  }
}

// A block cut anywhere, or with an item replaced by one of another kind,
// gives a part of what the whole block gives, never more.
TEST(InstanceMarks, ABrokenBlockGivesWhatWasReadBefore) {
  json whole = exampleBlock();
  simhost::InstanceMarks full = simhost::readInstanceMarks(whole);
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    for (json broken : {json(whole.begin(), whole.begin() + std::ptrdiff_t(cut)), whole}) {
      if (broken.size() == whole.size() && cut < whole.size())
        broken[cut] = json{{"s", "?"}};
      simhost::InstanceMarks part = simhost::readInstanceMarks(broken);
      EXPECT_LE(part.effectorItems.size(), full.effectorItems.size()) << cut;
      EXPECT_LE(part.slotKeyTimes.size(), full.slotKeyTimes.size()) << cut;
    }
  }
  for (const json &odd : {json(), json::object(), json::array({{{"i", -5}}}),
                          json::parse(R"([{"s":"2257"},{"i":-1}])"),
                          json::parse(R"([{"s":"2257"},{"i":1000000}])")}) {
    simhost::InstanceMarks none = simhost::readInstanceMarks(odd);
    EXPECT_TRUE(none.effectorItems.empty() && none.slotKeyTimes.empty()) << odd;
  }
}

} // namespace
