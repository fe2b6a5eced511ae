// Attacks on a live `kova-host serve` on the loopback, one kind per test,
// each bounded in bytes, connections and time: the server must refuse at its
// bound, stay small, and then serve an ordinary request at once with the
// instance's state as it was.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "live_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

constexpr long megabyte = 1 << 20;

std::string request(const std::string &method, const std::string &path,
                    const std::string &extraHeaders = "", const std::string &body = "") {
  std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!body.empty())
    text +=
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return text + extraHeaders + "\r\n" + body;
}

// One request on its own connection; the whole answer.
std::string roundTrip(const LiveServer &server, const std::string &text) {
  int fd = connectTo(server.address(), server.port());
  if (fd < 0)
    return "no connection";
  sendSome(fd, text);
  std::string answer = receiveAll(fd, 64 * megabyte);
  ::close(fd);
  return answer;
}

class ServeAttacks : public TestFolder {
protected:
  ServeAttacks() : TestFolder("kova-attacks") {}

  void SetUp() override {
    TestFolder::SetUp();
    server = std::make_unique<LiveServer>(
        std::vector<std::string>{testing_paths::sourcePath("examples/example.json")});
    ASSERT_TRUE(server->started()) << server->startOutput();
    before = panels();
    ASSERT_TRUE(before.is_object());
  }
  void TearDown() override {
    server.reset();
    TestFolder::TearDown();
  }

  json panels() {
    return json::parse(bodyOf(roundTrip(*server, request("GET", "/api/panels"))), nullptr, false);
  }
  // After an attack: the server runs, answers at once (the connection's
  // timeout is 10 s, the answer comes in milliseconds when it is served) and
  // the panels are those before it.
  void expectServedAndIntact() {
    ASSERT_TRUE(server->alive());
    int fd = connectTo(server->address(), server->port(), 10);
    ASSERT_GE(fd, 0);
    sendSome(fd, request("GET", "/api/panels"));
    std::string answer = receiveAll(fd, 64 * megabyte);
    ::close(fd);
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_EQ(json::parse(bodyOf(answer), nullptr, false), before);
  }

  std::unique_ptr<LiveServer> server;
  json before;
};

// Header lines without end, and many short ones within the byte bound.
TEST_F(ServeAttacks, HeaderFloodsAreCutAtTheBound) {
  long resident = server->residentBytes();
  int fd = connectTo(server->address(), server->port());
  ASSERT_GE(fd, 0);
  std::string line = "X-Flood: " + std::string(1000, 'a') + "\r\n";
  std::string lines;
  for (int i = 0; i < 64; ++i)
    lines += line;
  std::size_t sent = sendSome(fd, "GET /api/panels HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  // 256 MB at most; the server stops reading long before.
  for (int i = 0; i < 4096; ++i) {
    std::size_t put = sendSome(fd, lines);
    sent += put;
    if (put < lines.size())
      break;
  }
  EXPECT_LT(sent, std::size_t(64 * megabyte));
  EXPECT_EQ(statusLine(receiveAll(fd)), "HTTP/1.1 431 Request Header Fields Too Large");
  ::close(fd);
  EXPECT_LT(server->residentBytes() - resident, 32 * megabyte);

  std::string many;
  for (int i = 0; i < 101; ++i)
    many += "X-" + std::to_string(i) + ": 1\r\n";
  std::string answer = roundTrip(*server, request("GET", "/api/panels", many));
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 431 Request Header Fields Too Large");
  EXPECT_NE(bodyOf(answer).find("more than 100 header lines"), std::string::npos) << answer;
  expectServedAndIntact();
}

// Ranges are not served: the whole answer comes once, however many are asked for.
TEST_F(ServeAttacks, RangesAreIgnored) {
  // The first deformation updates the mixer's shown values: the state to
  // keep is the one after it.
  ASSERT_EQ(statusLine(roundTrip(*server, request("GET", "/api/points"))), "HTTP/1.1 200 OK");
  before = panels();
  std::string ranges = "Range: bytes=0-";
  for (int i = 0; i < 2000; ++i)
    ranges += ",0-";
  ranges += "\r\n";
  std::filesystem::path page =
      std::filesystem::path(testing_paths::hostPath()).parent_path() / "web" / "kova.js";
  std::string answer = roundTrip(*server, request("GET", "/kova.js", ranges));
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
  EXPECT_EQ(bodyOf(answer).size(), std::filesystem::file_size(page));

  answer = roundTrip(*server, request("GET", "/api/points", ranges));
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
  EXPECT_EQ(bodyOf(answer).size(), 441u * 3 * sizeof(float)); // the example's 21 x 21 grid
  EXPECT_EQ(answer.find("Content-Range"), std::string::npos);
  expectServedAndIntact();
}

std::string chunked(const std::string &body) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", body.size());
  return size + body + "\r\n";
}

// A chunked body counts against the same megabyte as any other; one within
// it is read and applied.
TEST_F(ServeAttacks, AChunkedBodyPastTheBoundIsRefusedAndNotApplied) {
  std::string head = "POST /api/action HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  int fd = connectTo(server->address(), server->port());
  ASSERT_GE(fd, 0);
  std::size_t sent = sendSome(fd, head + chunked(R"({"action": "frame 7", "pad": ")"));
  std::string pad = chunked(std::string(64 * 1024, ' '));
  for (int i = 0; i < 4800; ++i) { // 300 MB at most
    std::size_t put = sendSome(fd, pad);
    sent += put;
    if (put < pad.size())
      break;
  }
  EXPECT_LT(sent, std::size_t(64 * megabyte));
  std::string answer = receiveAll(fd);
  ::close(fd);
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 413 Payload Too Large");
  EXPECT_NE(bodyOf(answer).find("larger than 1048576 bytes"), std::string::npos) << answer;
  expectServedAndIntact();

  std::string small = head + chunked(R"({"action": )") + chunked(R"("frame 12"})") + "0\r\n\r\n";
  answer = roundTrip(*server, small);
  ASSERT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << answer;
  EXPECT_EQ(json::parse(bodyOf(answer))["frame"], 12);
}

// Clients that trickle a request or hold connections idle, far more of them
// than the server keeps, delay no one; a request that does not arrive whole
// within its time is cut.
TEST_F(ServeAttacks, SlowAndIdleClientsStarveNoOne) {
  std::vector<int> slow, idle;
  for (int i = 0; i < 8; ++i) {
    slow.push_back(connectTo(server->address(), server->port()));
    sendSome(slow.back(), "GET /api/panels HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  for (int i = 0; i < 300; ++i)
    idle.push_back(connectTo(server->address(), server->port()));
  for (int fd : slow)
    sendSome(fd, "X-Slow: 1\r\n");
  expectServedAndIntact();

  // A line every second: cut within the request time (10 s), not served for ever.
  int trickle = connectTo(server->address(), server->port());
  sendSome(trickle, "GET /api/panels HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  bool cut = false;
  for (int second = 0; second < 30 && !cut; ++second) {
    if (sendSome(trickle, "X-Slow: 1\r\n") == 0)
      cut = true;
    else
      cut = closedByPeer(trickle, 1);
  }
  EXPECT_TRUE(cut);
  for (int fd : slow)
    ::close(fd);
  for (int fd : idle)
    ::close(fd);
  ::close(trickle);
  expectServedAndIntact();
}

// JSON nested far deeper than any request needs, in every body that is
// read as JSON: refused at the depth bound of scene files, before the JSON
// library's recursion can exhaust the stack.
TEST_F(ServeAttacks, DeeplyNestedBodiesAreRefusedAtTheDepthBound) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const std::pair<const char *, std::string> cases[] = {
      {"/api/dialog", R"({"ok": true, "fields": {"a": )" + nested(60000) + "}}"},
      {"/api/action", R"({"action": )" + nested(60000) + "}"},
      {"/api/action", R"({"action": "frame 3", "gesture": )" + nested(60000) + "}"},
      {"/api/save", R"({"name": )" + nested(300000) + "}"},
      {"/api/frame", R"({"frame": 1, "panels": )" + nested(60000) + "}"},
      {"/api/undo", nested(101)},
  };
  for (const auto &[path, body] : cases) {
    std::string answer = roundTrip(*server, request("POST", path, "", body));
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 400 Bad Request") << path;
    EXPECT_NE(bodyOf(answer).find("nests deeper than 100 levels"), std::string::npos)
        << path << ": " << bodyOf(answer);
    ASSERT_TRUE(server->alive()) << path;
  }
  // A hundred levels is still a body.
  std::string answer =
      roundTrip(*server, request("POST", "/api/action", "",
                                 R"({"action": "tab \"sequence\"", "pad": )" + nested(99) + "}"));
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << bodyOf(answer);
  expectServedAndIntact();
}

// "Save as" takes a plain name: one holding a NUL or another control
// character would name another file than the one checked.
TEST_F(ServeAttacks, ASaveAsNameWithAControlCharacterIsRefused) {
  std::filesystem::copy_file(testing_paths::sourcePath("examples/example.json"),
                             dir / "scene.json");
  write("notes.txt", "my notes");
  LiveServer saving({(dir / "scene.json").string()});
  ASSERT_TRUE(saving.started()) << saving.startOutput();
  for (const char *name : {"notes.txt\\u0000.json", "a\\u0001b.json", "line\\nbreak.json",
                           "tab\\t.json", "del\\u007f.json"}) {
    std::string body = std::string(R"({"name": ")") + name + "\"}";
    std::string answer = roundTrip(saving, request("POST", "/api/save", "", body));
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 400 Bad Request") << name;
    EXPECT_NE(bodyOf(answer).find("the name holds a control character at byte "), std::string::npos)
        << name << ": " << bodyOf(answer);
  }
  std::ifstream notes(dir / "notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "my notes");
  std::vector<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"notes.txt", "out", "scene.json"}));
  // The next save as a plain name is written.
  std::string answer =
      roundTrip(saving, request("POST", "/api/save", "", R"({"name": "kept.json"})"));
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << bodyOf(answer);
  EXPECT_TRUE(std::filesystem::exists(dir / "kept.json"));
}

// A chunked body's trailer counts against the header bound as it arrives:
// one field longer than the library takes, and a flood of long fields, are
// refused at the bound and end nothing.
TEST_F(ServeAttacks, ATrailerIsHeldToTheHeaderBound) {
  std::string head = "POST /api/action HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "2\r\n{}\r\n0\r\n";
  std::string answer = roundTrip(*server, head + "X-a: " + std::string(65536, 'v') + "\r\n\r\n");
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 431 Request Header Fields Too Large");
  expectServedAndIntact();

  long resident = server->residentBytes();
  int fd = connectTo(server->address(), server->port());
  ASSERT_GE(fd, 0);
  std::size_t sent = sendSome(fd, head);
  std::string field = "X-b: " + std::string(60000, 'v') + "\r\n";
  for (int i = 0; i < 15000; ++i) { // 900 MB at most
    std::size_t put = sendSome(fd, field);
    sent += put;
    if (put < field.size())
      break;
  }
  EXPECT_LT(sent, std::size_t(64 * megabyte));
  EXPECT_EQ(statusLine(receiveAll(fd)), "HTTP/1.1 431 Request Header Fields Too Large");
  ::close(fd);
  EXPECT_LT(server->residentBytes() - resident, 32 * megabyte);
  expectServedAndIntact();
}

// Clients that ask for large answers and never read them fill the
// connection table; a new client is still answered at once, the stalled
// ones making room.
TEST_F(ServeAttacks, ClientsThatStopReadingLockNoOneOut) {
  std::string asks;
  for (int i = 0; i < 32; ++i) // 47 MB: more than the system buffers of a connection
    asks += "GET /three.core.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<int> stalled;
  for (int i = 0; i < 64; ++i) {
    int fd = connectTo(server->address(), server->port(), 10, 4096);
    ASSERT_GE(fd, 0);
    sendSome(fd, asks);
    stalled.push_back(fd);
  }
  // Long enough for every stalled connection to be writing its answer.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (int round = 0; round < 3; ++round)
    expectServedAndIntact();
  for (int fd : stalled)
    ::close(fd);
  expectServedAndIntact();
}

// Six clients press "make group" and never look at the dialog it opens:
// each dialog goes soon, and meanwhile another client's look at the mesh is
// answered beside the waiting dialog, not after all six.
TEST_F(ServeAttacks, ADialogNoOneAnswersHoldsNoOneElse) {
  for (const char *line :
       {"tab \"mixer\"", "row \"Morph Mixer List\" 0", "row \"Morph Mixer List\" 1 +ctrl"}) {
    std::string answer =
        roundTrip(*server, request("POST", "/api/action", "", json{{"action", line}}.dump()));
    ASSERT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << line;
  }
  before = panels();
  std::vector<std::thread> pressing;
  std::vector<std::string> answers(6);
  for (std::string &answer : answers)
    pressing.emplace_back([this, &answer] {
      int fd = connectTo(server->address(), server->port(), 60);
      sendSome(fd, request("POST", "/api/action", "", R"({"action": "press \"make group\""})"));
      answer = receiveAll(fd);
      ::close(fd);
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int look = 0; look < 3; ++look) {
    auto start = std::chrono::steady_clock::now();
    std::string mesh = roundTrip(*server, request("GET", "/api/mesh"));
    EXPECT_EQ(statusLine(mesh), "HTTP/1.1 200 OK") << bodyOf(mesh);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << look;
  }
  for (std::thread &thread : pressing)
    thread.join();
  for (const std::string &answer : answers)
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << answer.substr(0, 300);
  expectServedAndIntact();
}

} // namespace
