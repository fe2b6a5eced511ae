// The page's "Export glTF" against a server in this process: the file it
// writes into the scene's folder is, byte for byte, what kova-host run
// --gltf writes for the scene the page then saves; a mix that depends on the
// point is refused with its reasons unless baked; a bad name or an input
// named is refused; a refusal leaves no file and the page's frame as it was.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "../cli/host_runner.h"
#include "serve/kova_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string bytesOf(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GltfExportRoute : public TestFolder {
protected:
  GltfExportRoute() : TestFolder("kova-serve-gltf") {}

  void TearDown() override {
    stop();
    TestFolder::TearDown();
  }

  // A fixture scene written into the folder at the frame rate, served
  // without --save, so that the page saves as a name of the folder.
  void serve(const std::string &fixture, double fps, json frames = nullptr) {
    json scene =
        json::parse(std::ifstream(testing_paths::sourcePath("tests/fixtures/gltf/" + fixture)));
    scene["fps"] = fps;
    if (!frames.is_null())
      scene["frames"] = frames;
    serveFile(write("scene.json", scene.dump()));
  }
  void serveFile(const std::string &scenePath) {
    simhost::ServeOptions options;
    options.session.input = scenePath;
    options.session.plugin = testing_paths::pluginPath();
    options.port = 0;
    server = std::make_unique<simhost::KovaServer>(options);
    int port = server->bind();
    listening = std::thread([this] { server->listen(); });
    for (int wait = 0; wait < 10000 && !server->running(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server->running());
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_read_timeout(60);
  }
  void stop() {
    if (!server)
      return;
    server->stop();
    listening.join();
    server.reset();
  }

  httplib::Result post(const std::string &path, const json &body) {
    return client->Post(path, body.dump(), "application/json");
  }
  int act(const std::string &line) { return post("/api/action", {{"action", line}})->status; }
  std::string points() { return client->Get("/api/points")->body; }
  json panelsWithoutNotes() {
    json panels = json::parse(client->Get("/api/panels")->body);
    panels.erase("notes");
    panels.erase("messages");
    return panels;
  }

  // `kova-host run` of a saved scene, --gltf into out/.
  std::string runGltf(const std::string &scene, const std::string &name, bool bake) {
    std::string out = (dir / "out" / name).string();
    HostRun run = kovaHost("run '" + (dir / scene).string() + "' --jobs 1 --gltf '" + out + "'" +
                               (bake ? " --gltf-bake" : ""),
                           120);
    EXPECT_EQ(run.status, 0) << run.out;
    return bytesOf(out);
  }

  std::unique_ptr<simhost::KovaServer> server;
  std::thread listening;
  std::unique_ptr<httplib::Client> client;
};

// The export is of the mix as edited on the page, not as the scene was read;
// at every frame rate the animation's times follow.
TEST_F(GltfExportRoute, WritesWhatRunWritesForTheSavedScene) {
  struct Case {
    double fps;
    const char *name;
  };
  for (Case c : {Case{24, "mix.glb"}, Case{29.97, "Mix.GLTF"}, Case{60, "mix.glb"}}) {
    SCOPED_TRACE(c.fps);
    serve("mix.json", c.fps);
    ASSERT_EQ(act("tab \"mixer\""), 200);
    ASSERT_EQ(act("set \"Add Morph\" \"bump\""), 200);
    ASSERT_EQ(act("set \"intensity\" 80"), 200);
    ASSERT_EQ(act("frame 20"), 200);
    std::string shown = points();
    json before = panelsWithoutNotes();

    auto exported = post("/api/export", {{"name", c.name}});
    ASSERT_EQ(exported->status, 200) << exported->body;
    json answer = json::parse(exported->body);
    EXPECT_EQ(answer["exported"], (dir / c.name).string());
    EXPECT_NE(answer["summary"].get<std::string>().find("4 morph targets, 41 animation keys"),
              std::string::npos)
        << answer["summary"];
    // The page stays on its frame, with the same points, and the export is
    // no edit.
    EXPECT_EQ(points(), shown);
    json panels = json::parse(client->Get("/api/panels")->body);
    EXPECT_NE(panels["notes"].dump().find("wrote " + (dir / c.name).string()), std::string::npos);
    EXPECT_EQ(panelsWithoutNotes(), before);
    act("frame 21");
    act("frame 20");
    EXPECT_EQ(points(), shown);

    ASSERT_EQ(post("/api/save", {{"name", "saved.json"}})->status, 200);
    std::string written = bytesOf(dir / c.name);
    EXPECT_EQ(written, runGltf("saved.json", c.name, false));
    EXPECT_NE(written, runGltf("scene.json", c.name, false)) << "the page's edit is not in it";
    stop();
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
  }
}

TEST_F(GltfExportRoute, APointDependentMixIsRefusedWithItsReasonsUnlessBaked) {
  serve("effector.json", 25);
  ASSERT_EQ(act("frame 7"), 200);
  std::string shown = points();
  auto refused = post("/api/export", {{"name", "e.glb"}});
  ASSERT_EQ(refused->status, 409);
  json answer = json::parse(refused->body);
  EXPECT_EQ(answer["bake"], true);
  EXPECT_EQ(answer["reasons"],
            json({"effector 1 (\"Effector\") weighs the displacement by each point's distance"}));
  EXPECT_NE(answer["error"].get<std::string>().find("e.glb: the mix depends on the point"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "e.glb"));

  auto baked = post("/api/export", {{"name", "e.glb"}, {"bake", true}});
  ASSERT_EQ(baked->status, 200) << baked->body;
  EXPECT_EQ(points(), shown);
  ASSERT_EQ(post("/api/save", {{"name", "saved.json"}})->status, 200);
  EXPECT_EQ(bytesOf(dir / "e.glb"), runGltf("saved.json", "e.glb", true));
}

// Refused before the file is built or part way: the page still shows its
// frame as it was.
TEST_F(GltfExportRoute, WhatNoExportCanWriteIsRefusedAndThePageStaysOnItsFrame) {
  struct Case {
    json frames;
    std::string message;
  } cases[] = {
      {{0, 20000}, "20001 frames of 81 points take more than the 1.0 GB a bake may take"},
      {{-2, 30}, "frame -2 lies before time 0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.frames.dump());
    serve("effector.json", 30, c.frames);
    ASSERT_EQ(act("frame 7"), 200);
    std::string shown = points();
    json before = panelsWithoutNotes();
    auto refused = post("/api/export", {{"name", "e.glb"}, {"bake", true}});
    EXPECT_EQ(refused->status, 409);
    EXPECT_NE(refused->body.find(c.message), std::string::npos) << refused->body;
    EXPECT_EQ(panelsWithoutNotes(), before);
    EXPECT_EQ(points(), shown);
    EXPECT_FALSE(fs::exists(dir / "e.glb"));
    stop();
  }
}

TEST_F(GltfExportRoute, ABadNameOrAnInputIsRefusedAndNothingIsWritten) {
  serve("mix.json", 30);
  struct Case {
    json body;
    int status;
    std::string message;
  } cases[] = {
      {{{"name", "../mix.glb"}}, 400, "a plain file name ending in .glb or .gltf"},
      {{{"name", "out/mix.glb"}}, 400, "a plain file name"},
      {{{"name", (dir / "mix.glb").string()}}, 400, "a plain file name"},
      {{{"name", ".mix.glb"}}, 400, "a plain file name"},
      {{{"name", "mix.obj"}}, 400, "not \"mix.obj\""},
      {{{"name", "scene.json"}}, 400, "not \"scene.json\""},
      {{{"name", std::string("mix\0.glb", 8)}}, 400, "a control character at byte 3"},
      {{{"name", "mix\n.glb"}}, 400, "a control character at byte 3"},
      {{{"name", ""}}, 400, "a plain file name"},
      {{{"name", 3}}, 400, "the body is"},
      {json::array(), 400, "the body is"},
      {{{"name", "mix.glb"}, {"bake", "yes"}}, 400, "\"bake\" is true or false"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body.dump());
    auto answer = post("/api/export", c.body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_NE(json::parse(answer->body).value("error", "").find(c.message), std::string::npos)
        << answer->body;
  }
  EXPECT_EQ(client->Post("/api/export", "{", "application/json")->status, 400);
  fs::remove(dir / "scene.json");
  fs::remove_all(dir / "out");
  EXPECT_TRUE(fs::is_empty(dir)) << "a refused export left a file";

  // A glTF object the scene reads is never replaced.
  json scene =
      json::parse(std::ifstream(testing_paths::sourcePath("tests/fixtures/gltf/mix.json")));
  scene["items"][0]["mesh"] = "grid.glb";
  scene["items"][0]["displacement"]["state"] = nullptr;
  ASSERT_EQ(post("/api/export", {{"name", "grid.glb"}})->status, 200);
  stop();
  std::string object = bytesOf(dir / "grid.glb");
  serveFile(write("reads_grid.json", scene.dump()));
  auto refused = post("/api/export", {{"name", "grid.glb"}});
  EXPECT_EQ(refused->status, 409);
  EXPECT_NE(refused->body.find("grid.glb"), std::string::npos) << refused->body;
  EXPECT_EQ(bytesOf(dir / "grid.glb"), object);
}

} // namespace
