// A played frame's points split among worker processes: every frame equal
// bit for bit to the same frame evaluated in one pass, at several scene
// rates, and to kova-host run's; a worker that dies leaves the frame whole; and through the server,
// workers forked before an edit or an undo never answer a later frame.
#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "commands/panel_session.h"
#include "io/mdd_reader.h"
#include "live_server.h"
#include "panels/user_actions.h"
#include "plugin/frame_loop.h"
#include "serve/frame_workers.h"
#include "serve/kova_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;
using simhost::Point;

// The example's grid laid out 5 x 5 times side by side (11,025 points, the
// shares uneven and the last block short), its maps on every copy, at the
// given scene rate; the effector reaches only some copies.
json tiledExample(double fps) {
  json scene = json::parse(std::ifstream(testing_paths::sourcePath("examples/example.json")));
  json &mesh = scene["items"][0]["mesh"];
  const json points = mesh["points"];
  const json polygons = mesh["polygons"];
  const json maps = mesh["vmaps"];
  std::size_t count = points.size();
  mesh["points"] = json::array();
  mesh["polygons"] = json::array();
  for (json &map : mesh["vmaps"])
    map["values"] = json::array();
  for (std::size_t tile = 0; tile < 25; ++tile) {
    std::size_t first = tile * count;
    for (const json &p : points)
      mesh["points"].push_back({p[0].get<double>() + 2.2 * double(tile % 5),
                                p[1].get<double>() + 2.2 * double(tile / 5), p[2]});
    for (const json &polygon : polygons) {
      json shifted = json::array();
      for (const json &index : polygon)
        shifted.push_back(index.get<std::size_t>() + first);
      mesh["polygons"].push_back(shifted);
    }
    for (std::size_t m = 0; m < maps.size(); ++m)
      for (json value : maps[m]["values"]) {
        value[0] = value[0].get<std::size_t>() + first;
        mesh["vmaps"][m]["values"].push_back(value);
      }
  }
  scene["fps"] = fps;
  return scene;
}

// This process's children, as the kernel lists them for its main thread.
std::vector<pid_t> children() {
  std::ifstream listed("/proc/self/task/" + std::to_string(::getpid()) + "/children");
  std::vector<pid_t> pids;
  for (pid_t pid = 0; listed >> pid;)
    pids.push_back(pid);
  return pids;
}

class FrameWorkersTest : public TestFolder {
protected:
  FrameWorkersTest() : TestFolder("kova-frame-workers") {}

  simhost::PanelSessionOptions sessionOptions(double fps) {
    simhost::PanelSessionOptions options;
    options.input = write("tiled.json", tiledExample(fps).dump());
    options.plugin = testing_paths::pluginPath();
    return options;
  }
};

TEST_F(FrameWorkersTest, SplitFramesEqualOnePassAtEveryRate) {
  for (double fps : {24.0, 29.97, 60.0}) {
    SCOPED_TRACE(fps);
    simhost::PanelSession session(sessionOptions(fps));
    simhost::FrameWorkers workers(3);
    bool split = false;
    session.setFrameEvaluator([&](simhost::FrameLoop &loop, int frame, std::vector<Point> &out) {
      if (split)
        workers.deform(loop, frame, out);
      else
        loop.deform(frame, out);
    });
    // The first split frame is whole in this process, which forks after it.
    std::vector<unsigned> sharing;
    for (int frame : {1, 2, 17, 30, 59, 0, 45, 45}) {
      SCOPED_TRACE(frame);
      split = true;
      session.actions().frame(frame);
      std::vector<Point> shared = session.deformedPoints();
      sharing.push_back(workers.sharing());
      split = false;
      session.actions().frame(frame);
      const std::vector<Point> &whole = session.deformedPoints();
      ASSERT_EQ(shared.size(), 11025u);
      EXPECT_TRUE(shared == whole) << "a split frame differs from the one pass";
    }
    EXPECT_EQ(sharing, (std::vector<unsigned>{0, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(children().size(), 3u);
  }
  EXPECT_EQ(children().size(), 0u) << "the workers end with their owner";
}

TEST_F(FrameWorkersTest, AWorkerThatDiesLeavesTheFrameWholeAndNoneIsForkedAgain) {
  // As in kova-host, which does not ignore a write to a closed pipe: that
  // would end the server.
  auto ignoring = std::signal(SIGPIPE, SIG_DFL);
  simhost::PanelSession session(sessionOptions(30));
  std::vector<Point> reference = (session.actions().frame(20), session.deformedPoints());
  simhost::FrameWorkers workers(2);
  session.setFrameEvaluator([&](simhost::FrameLoop &loop, int frame, std::vector<Point> &out) {
    workers.deform(loop, frame, out);
  });
  session.actions().frame(19);
  session.deformedPoints();
  std::vector<pid_t> forked = children();
  ASSERT_EQ(forked.size(), 2u);
  ::kill(forked[1], SIGKILL);
  // Gone, its pipes closed, though not yet reaped.
  auto state = [](pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t end = text.rfind(')');
    return end == std::string::npos || end + 2 >= text.size() ? 'Z' : text[end + 2];
  };
  for (int wait = 0; wait < 5000 && state(forked[1]) != 'Z'; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (int attempt = 0; attempt < 2; ++attempt) {
    session.actions().frame(20);
    EXPECT_TRUE(session.deformedPoints() == reference);
    EXPECT_EQ(workers.sharing(), 0u);
  }
  EXPECT_EQ(children().size(), 0u);
  std::signal(SIGPIPE, ignoring);
}

// The workers hold none of the server's sockets: a connection the server
// closes after its answer ends at once for the client, and the server's
// port is free when it has gone.
TEST_F(FrameWorkersTest, AConnectionClosedByTheServerEndsThoughWorkersRun) {
  std::string scene = write("tiled.json", tiledExample(30).dump());
  int port = 0;
  {
    LiveServer server({scene, "--frame-workers", "2"});
    ASSERT_TRUE(server.started()) << server.startOutput();
    port = server.port();
    for (int frame : {1, 2, 3}) {
      auto started = std::chrono::steady_clock::now();
      std::string answer =
          exchange(server, "POST", "/api/frame", json{{"frame", frame}}.dump(), 20);
      EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
          << "frame " << frame << ": the answer ended only when the client gave up";
    }
  }
  EXPECT_LT(connectTo("127.0.0.1", port, 2), 0)
      << "the port is still served after the server ended";
}

// A frame move's answer: uint32 N, N bytes of JSON head, float32 points.
std::string framePoints(const std::string &body) {
  auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(body[i])); };
  std::uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  return body.substr(4 + length);
}

TEST_F(FrameWorkersTest, NoWorkerForkedBeforeAnEditOrAnUndoAnswersALaterFrame) {
  simhost::ServeOptions options;
  options.session = sessionOptions(30);
  options.port = 0;
  options.frameWorkers = 3;
  simhost::KovaServer server(options);
  int port = server.bind();
  std::thread listening([&] { server.listen(); });
  for (int wait = 0; wait < 10000 && !server.running(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(server.running());
  httplib::Client client("127.0.0.1", port);
  auto play = [&](int frame) {
    auto answer = client.Post("/api/frame", json{{"frame", frame}}.dump(), "application/json");
    return answer && answer->status == 200 ? framePoints(answer->body) : std::string();
  };
  auto act = [&](const std::string &line) {
    auto answer = client.Post("/api/action", json{{"action", line}}.dump(), "application/json");
    return answer ? answer->status : 0;
  };
  // The frame evaluated in the server's own process, as a frame action does.
  auto inProcess = [&](int frame) {
    act("frame " + std::to_string(frame));
    return client.Get("/api/points")->body;
  };
  auto evaluations = [&] { return json::parse(client.Get("/api/evaluations")->body)["count"]; };

  play(1);
  std::string before = play(3);
  ASSERT_EQ(before.size(), 11025u * 3 * sizeof(float));
  EXPECT_TRUE(before == inProcess(3));
  std::string mdd = (dir / "out/run.mdd").string();
  std::string run = testing_paths::hostPath() + " --plugin " + testing_paths::pluginPath() +
                    " run " + options.session.input + " --frames 3-3 --mdd " + mdd + " > /dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0);
  std::vector<Point> byRun = simhost::MddReader(mdd).frame(0);
  EXPECT_TRUE(before == std::string(reinterpret_cast<const char *>(byRun.data()),
                                    byRun.size() * sizeof(Point)))
      << "the split frame differs from kova-host run's";
  ASSERT_EQ(act("tab \"mixer\""), 200);
  ASSERT_EQ(act("set \"Add Morph\" \"bulge\""), 200);
  ASSERT_EQ(act("set \"intensity\" 80"), 200);
  play(2);
  long counted = evaluations();
  std::string edited = play(3);
  EXPECT_EQ(evaluations().get<long>() - counted, 1) << "a split frame is one evaluation";
  EXPECT_FALSE(edited == before) << "the edit shows";
  EXPECT_TRUE(edited == inProcess(3)) << "a worker forked before the edit answered";

  for (int step = 0; step < 2; ++step)
    ASSERT_EQ(client.Post("/api/undo", "{}", "application/json")->status, 200);
  play(2);
  EXPECT_TRUE(play(3) == before) << "a worker forked before the undo answered";
  server.stop();
  listening.join();
}

} // namespace
