// The served panel moved between the objects of a LightWave scene: Kova
// applied to an object that had none, a switch back to the one that
// carried it, and the refusals (an unknown object, a null, a body of
// another form), each followed by a request the server still answers. A
// save as .lws then writes the new block inside that object's lines and
// every other line as it was read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../lwo/lwo_bytes.h"
#include "live_server.h"
#include "test_folder.h"

namespace {

using nlohmann::json;

const std::string kScene = "LWSC\n3\n\nFirstFrame 0\nLastFrame 10\nFramesPerSecond 24\n\n"
                           "LoadObjectLayer 1 face.lwo\nShowObject 6 7\n"
                           "Plugin DisplacementHandler 1 Kova\nEndPlugin\n\n"
                           "AddNullObject Target\nShowObject 6 7\n\n"
                           "LoadObjectLayer 1 jaw.lwo\nShowObject 6 7\nShadowOptions 7\n\n"
                           "AddNullObject Last\n";

std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

json beforeBones(const json &answer) {
  for (const json &control : answer["panels"][0]["controls"])
    if (control["label"] == "before bones")
      return control["value"];
  return nullptr;
}

class ObjectSwitch : public TestFolder {
protected:
  ObjectSwitch() : TestFolder("kova-object-switch") {}

  std::string sceneWithTwoObjects() {
    lwo_test::Bytes object =
        lwo_test::form("LWO2", {lwo_test::layerChunk(0, ""), lwo_test::pointsChunk(3)});
    std::string bytes(object.data.begin(), object.data.end());
    write("face.lwo", bytes);
    write("jaw.lwo", bytes);
    return write("scene.lws", kScene);
  }

  static json objects(const LiveServer &server) {
    return json::parse(bodyOf(exchange(server, "GET", "/api/objects")));
  }
  static std::string served(const LiveServer &server) {
    return json::parse(bodyOf(exchange(server, "GET", "/api/mesh")))["object"];
  }
};

TEST_F(ObjectSwitch, RefusalsLeaveThePanelWhereItWas) {
  LiveServer server({sceneWithTwoObjects()});
  ASSERT_TRUE(server.started()) << server.startOutput();
  json listed = objects(server);
  ASSERT_EQ(listed.size(), 4u) << listed;
  EXPECT_EQ(listed[0], (json{{"name", "face"}, {"mesh", true}, {"kova", true}, {"current", true}}));
  EXPECT_EQ(listed[1]["mesh"], false);
  EXPECT_EQ(listed[2],
            (json{{"name", "jaw"}, {"mesh", true}, {"kova", false}, {"current", false}}));
  struct Case {
    const char *body;
    const char *status;
    const char *says;
  } cases[] = {
      {R"({"name": "Nobody", "apply": true})", "HTTP/1.1 404 Not Found", "no object"},
      {R"({"name": "Target", "apply": true})", "HTTP/1.1 409 Conflict", "no points"},
      {R"({"name": "jaw"})", "HTTP/1.1 409 Conflict", "does not carry Kova"},
      {R"({"name": "jaw", "apply": "yes"})", "HTTP/1.1 400 Bad Request", "the body is"},
      {R"({"apply": true})", "HTTP/1.1 400 Bad Request", "the body is"},
      {R"(not json)", "HTTP/1.1 400 Bad Request", "the body is"},
  };
  for (const Case &c : cases) {
    std::string answer = exchange(server, "POST", "/api/object", c.body);
    EXPECT_EQ(statusLine(answer), c.status) << c.body;
    EXPECT_NE(bodyOf(answer).find(c.says), std::string::npos) << c.body << ": " << bodyOf(answer);
    EXPECT_EQ(statusLine(exchange(server, "GET", "/api/panels")), "HTTP/1.1 200 OK") << c.body;
    EXPECT_EQ(served(server), "face") << c.body;
  }
  EXPECT_EQ(objects(server), listed);
}

TEST_F(ObjectSwitch, KovaAppliedToAnotherObjectIsSavedInsideItsLines) {
  LiveServer server({sceneWithTwoObjects()});
  ASSERT_TRUE(server.started()) << server.startOutput();
  // An edit on the first object: its undo step is not the next object's.
  std::string edit =
      exchange(server, "POST", "/api/action", R"({"action": "set \"before bones\" 1"})");
  ASSERT_EQ(statusLine(edit), "HTTP/1.1 200 OK") << bodyOf(edit);
  ASSERT_EQ(json::parse(bodyOf(edit))["undo"], 1);

  std::string applied =
      exchange(server, "POST", "/api/object", R"({"name": "jaw", "apply": true})");
  ASSERT_EQ(statusLine(applied), "HTTP/1.1 200 OK") << bodyOf(applied);
  json panels = json::parse(bodyOf(applied));
  EXPECT_EQ(panels["undo"], 0);
  EXPECT_EQ(panels["redo"], 0);
  EXPECT_EQ(panels["unsaved"], true);
  EXPECT_EQ(beforeBones(panels), 0) << "the new instance starts as newly applied";
  EXPECT_EQ(served(server), "jaw");
  json listed = objects(server);
  EXPECT_EQ(listed[0]["kova"], true);
  EXPECT_EQ(listed[0]["current"], false);
  EXPECT_EQ(listed[2]["kova"], true);
  EXPECT_EQ(listed[2]["current"], true);
  EXPECT_EQ(statusLine(exchange(server, "GET", "/api/points")), "HTTP/1.1 200 OK");

  // The object already served: its panel stays, and so do its steps.
  ASSERT_EQ(statusLine(
                exchange(server, "POST", "/api/action", R"({"action": "set \"before bones\" 1"})")),
            "HTTP/1.1 200 OK");
  std::string stay = exchange(server, "POST", "/api/object", R"({"name": "jaw"})");
  ASSERT_EQ(statusLine(stay), "HTTP/1.1 200 OK") << bodyOf(stay);
  EXPECT_EQ(json::parse(bodyOf(stay))["undo"], 1);
  EXPECT_EQ(served(server), "jaw");

  // Back to the first object: no apply needed, nothing new applied.
  std::string back = exchange(server, "POST", "/api/object", R"({"name": "face"})");
  ASSERT_EQ(statusLine(back), "HTTP/1.1 200 OK") << bodyOf(back);
  EXPECT_EQ(served(server), "face");
  EXPECT_EQ(json::parse(bodyOf(back))["undo"], 0);
  EXPECT_EQ(beforeBones(json::parse(bodyOf(back))), 1) << "the first object keeps its edit";

  std::string saved = exchange(server, "POST", "/api/save", R"({"name": "saved.lws"})");
  ASSERT_EQ(statusLine(saved), "HTTP/1.1 200 OK") << bodyOf(saved);
  std::ifstream in(dir / "saved.lws", std::ios::binary);
  std::vector<std::string> lines = linesOf(std::string(std::istreambuf_iterator<char>(in), {}));
  std::vector<std::string> original = linesOf(kScene);

  // Each object's block, from its Plugin line to its EndPlugin, taken out.
  std::vector<std::string> outside;
  std::vector<std::size_t> blockStarts;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "Plugin DisplacementHandler 1 Kova") {
      outside.push_back(lines[i]);
      continue;
    }
    blockStarts.push_back(outside.size());
    outside.push_back(lines[i]);
    while (i + 1 < lines.size() && lines[i + 1] != "EndPlugin")
      ++i;
    ++i;
    outside.push_back("EndPlugin");
  }
  ASSERT_EQ(blockStarts.size(), 2u) << "every object that carries Kova has a block";
  // The new block, taken out too, leaves the scene's lines as read.
  std::vector<std::string> withoutNew = outside;
  withoutNew.erase(withoutNew.begin() + long(blockStarts[1]),
                   withoutNew.begin() + long(blockStarts[1]) + 2);
  EXPECT_EQ(withoutNew, original);
  // It lies among the jaw's lines: after its LoadObjectLayer, before the next item.
  auto at = [&](const std::string &line) {
    return std::size_t(std::find(outside.begin(), outside.end(), line) - outside.begin());
  };
  EXPECT_GT(blockStarts[1], at("LoadObjectLayer 1 jaw.lwo"));
  EXPECT_LT(blockStarts[1], at("AddNullObject Last"));

  // The saved scene opens again with both objects carrying Kova.
  LiveServer reopened({(dir / "saved.lws").string()});
  ASSERT_TRUE(reopened.started()) << reopened.startOutput();
  json again = objects(reopened);
  EXPECT_EQ(again[0]["kova"], true);
  EXPECT_EQ(again[2]["kova"], true);
}

} // namespace

namespace {

TEST_F(ObjectSwitch, KovaAppliedInAJsonSceneNamesItsServerForTheNextLoad) {
  json mesh = {{"points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"polygons", {{0, 1, 2}}}};
  json scene = {{"fps", 30},
                {"frames", {0, 10}},
                {"items",
                 {{{"name", "Face"},
                   {"mesh", mesh},
                   {"displacement", {{"server", "Kova"}, {"state", nullptr}}}},
                  {{"name", "Jaw"}, {"mesh", mesh}}}}};
  LiveServer server({write("scene.json", scene.dump())});
  ASSERT_TRUE(server.started()) << server.startOutput();
  std::string applied =
      exchange(server, "POST", "/api/object", R"({"name": "Jaw", "apply": true})");
  ASSERT_EQ(statusLine(applied), "HTTP/1.1 200 OK") << bodyOf(applied);
  std::string saved = exchange(server, "POST", "/api/save", R"({"name": "saved.json"})");
  ASSERT_EQ(statusLine(saved), "HTTP/1.1 200 OK") << bodyOf(saved);
  json written = readJson("saved.json");
  EXPECT_EQ(written["items"][1]["displacement"]["server"], "Kova");
  EXPECT_FALSE(written["items"][1]["displacement"]["state"].is_null());
  LiveServer reopened({(dir / "saved.json").string()});
  ASSERT_TRUE(reopened.started()) << reopened.startOutput();
  EXPECT_EQ(objects(reopened)[1]["kova"], true);
}

} // namespace

namespace {

// A scene where no object carries Kova opens on one with Kova newly
// applied: the named object, else the first with points (never the null).
TEST_F(ObjectSwitch, ASceneWithoutKovaOpensWithItAppliedToTheChosenObject) {
  sceneWithTwoObjects();
  std::string bare = kScene;
  bare.erase(bare.find("Plugin DisplacementHandler"), std::string("Plugin DisplacementHandler 1 "
                                                                  "Kova\nEndPlugin\n")
                                                          .size());
  bare.insert(bare.find("LoadObjectLayer 1 face.lwo"), "AddNullObject First\n\n");
  std::string scene = write("bare.lws", bare);
  struct Case {
    std::vector<std::string> arguments;
    const char *served;
  } cases[] = {{{scene}, "face"}, {{scene, "--object", "jaw"}, "jaw"}};
  for (const Case &c : cases) {
    LiveServer server(c.arguments);
    ASSERT_TRUE(server.started()) << server.startOutput();
    EXPECT_EQ(served(server), c.served);
    json panels = json::parse(bodyOf(exchange(server, "GET", "/api/panels")));
    EXPECT_EQ(panels["unsaved"], true) << c.served;
    EXPECT_NE(panels["notes"].dump().find("no object of the scene carried it"), std::string::npos)
        << panels["notes"];
    json listed = objects(server);
    int carriers = 0;
    for (const json &object : listed)
      carriers += object["kova"].get<bool>();
    EXPECT_EQ(carriers, 1) << listed;
  }
}

} // namespace
