// The page's "Import…" against a server in this process: a track from the
// scene's folder becomes the sequence as one undoable edit, the folder's
// files are listed, and a bad request changes nothing.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "serve/kova_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

// Runs a real server on a free local port over a scene written to a temporary folder, and drives
// it over HTTP as the page would. Each test posts imports, undos and redos, then judges the result
// by saving and reading the saved file back, so the checks see the state the server holds and not
// just its answers. The server listens on its own thread, which uses this object and so has to end
// before the fixture goes.
class PerformanceImport : public TestFolder {
protected:
  PerformanceImport() : TestFolder("kova-serve-import") {}

  void SetUp() override {
    TestFolder::SetUp();
    json vmaps = json::array();
    // The tracks below refer to these morphs: talk.tsv cues A and X, and the JawOpen column of
    // take.csv ends up as jawOpen in the saved state.
    for (const char *name : {"A", "X", "jawOpen"})
      vmaps.push_back({{"type", "MORF"}, {"name", name}, {"dim", 3}, {"values", {{0, 0.1, 0, 0}}}});
    json scene = {{"fps", 30},
                  {"frames", {0, 60}},
                  {"items",
                   {{{"name", "face"},
                     {"mesh",
                      {{"points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                       {"polygons", {{0, 1, 2}}},
                       {"vmaps", vmaps}}},
                     {"displacement", {{"server", "Kova"}, {"state", nullptr}}}}}}};
    write("scene.json", scene.dump());
    write("talk.tsv", "0.0\tA\n1.0\tX\n");
    write("take.csv", "Timecode,BlendShapeCount,JawOpen\n00:00:00:00.000,1,0\n"
                      "00:00:00:30.000,1,1\n");
    // The second line steps back from 0.5 to 0.2, which the import refuses by file and line
    // number.
    write("broken.tsv", "0.5\tA\n0.2\tX\n");
    simhost::ServeOptions options;
    options.session.input = (dir / "scene.json").string();
    options.session.plugin = testing_paths::pluginPath();
    // Port 0 lets the system choose a free port; bind() returns the one chosen, which the client
    // needs.
    options.port = 0;
    options.savePath = (dir / "out" / "saved.json").string();
    server = std::make_unique<simhost::KovaServer>(options);
    int port = server->bind();
    listening = std::thread([this] { server->listen(); });
    // Polls up to 10000 times, 1 ms or more each, so a server that doesn't start fails the
    // assertion after some ten seconds rather than hanging.
    for (int wait = 0; wait < 10000 && !server->running(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server->running());
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
  }
  // stop() comes before join(), since the thread stays inside listen() until the server stops.
  void TearDown() override {
    server->stop();
    listening.join();
    TestFolder::TearDown();
  }
  httplib::Result post(const std::string &path, const json &body) {
    return client->Post(path, body.dump(), "application/json");
  }
  // Saves first, so the file read is the current state and not that of an earlier save.
  json savedState() {
    post("/api/save", json::object());
    return readJson("out/saved.json")["items"][0]["displacement"]["state"];
  }
  // The key count is the integer at index 18 of the state block; a change to the block's layout
  // before it moves this index.
  int keyCount() { return savedState()[18]["i"]; }

  std::unique_ptr<simhost::KovaServer> server;
  std::thread listening;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(PerformanceImport, ATrackFromTheFolderBecomesTheSequenceAsOneUndoableEdit) {
  json files = json::parse(client->Get("/api/performances")->body);
  EXPECT_EQ(files["files"], (json{"broken.tsv", "scene.json", "take.csv", "talk.tsv"}));
  auto answer = post("/api/import", {{"kind", "lipsync"}, {"file", "talk.tsv"}});
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;
  std::string notes = json::parse(answer->body)["notes"].dump();
  EXPECT_NE(notes.find("2 cues, 3 keys"), std::string::npos) << notes;
  EXPECT_EQ(keyCount(), 3);
  // A single undo takes the count from 3 to 0, so the whole import is one step.
  ASSERT_EQ(post("/api/undo", json::object())->status, 200);
  EXPECT_EQ(keyCount(), 0);
  ASSERT_EQ(post("/api/redo", json::object())->status, 200);
  EXPECT_EQ(keyCount(), 3);

  auto take = post("/api/import", {{"kind", "capture"}, {"file", "take.csv"}, {"tolerance", 0}});
  ASSERT_EQ(take->status, 200) << take->body;
  std::string state = savedState().dump();
  EXPECT_NE(state.find("\"jawOpen\""), std::string::npos);
}

TEST_F(PerformanceImport, ABadRequestIsRefusedWithItsMessageAndChangesNothing) {
  json before = savedState();
  struct Case {
    json body;
    std::string message;
  } cases[] = {
      {{{"kind", "lipsync"}, {"file", "../scene.json"}}, "by a plain name"},
      {{{"kind", "lipsync"}, {"file", "/etc/passwd"}}, "by a plain name"},
      {{{"kind", "dance"}, {"file", "talk.tsv"}}, "\"kind\" is \"lipsync\" or \"capture\""},
      {{{"kind", "lipsync"}, {"file", "talk.tsv"}, {"blend", "two"}}, "\"blend\" is a number"},
      {{{"kind", "lipsync"}, {"file", "broken.tsv"}}, "broken.tsv:2: the time goes backwards"},
      {{{"file", "talk.tsv"}}, "the body is"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body.dump());
    auto answer = post("/api/import", c.body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    // An answer without "error" reads as an empty text, so the search below fails and prints the
    // body.
    std::string error = json::parse(answer->body).value("error", "");
    EXPECT_NE(error.find(c.message), std::string::npos) << answer->body;
  }
  EXPECT_EQ(savedState(), before);
  // With nothing to undo the server answers 409, so no refused import left a step behind.
  EXPECT_EQ(post("/api/undo", json::object())->status, 409);
}

} // namespace
