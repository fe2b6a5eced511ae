// kova-host serve's HTTP API, against a server started in this process on a
// free port: the good requests, a table of bad ones (each refused with a 4xx
// and a message, changing nothing, the next good request still served), the
// port in use and the --save rules.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "serve/kova_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

// Each test drives a listening server over HTTP: the fixture binds it, runs listen() on a second
// thread and keeps a client for the test thread. Helpers turn script lines into posts and read
// state back as panel dumps, raw point bytes or the saved block, so a test compares what the
// server answers before and after a request. Tests that need other options build a further server
// from the same options(). Whatever thread a server listens on has to be stopped and joined before
// that server is destroyed.
class ServeRequests : public TestFolder {
protected:
  ServeRequests() : TestFolder("kova-serve") {}

  // The base's set-up comes first and its tear-down last, so the server lives wholly between them.
  void SetUp() override {
    TestFolder::SetUp();
    server = std::make_unique<simhost::KovaServer>(options((dir / "out/saved.json").string()));
    // The options ask for port 0, which lets the system choose. The port really bound comes back
    // here, before the listening thread starts, because the client and the raw sockets need it.
    port = server->bind();
    listening = std::thread([this] { server->listen(); });
    // A stop() before the server runs would leave it serving for ever.
    for (int wait = 0; wait < 10000 && !server->running(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait gives up after 10,000 sleeps of 1 ms, at least ten seconds. A fatal failure here
    // skips the test's body, which would otherwise use a client that has not been made yet.
    ASSERT_TRUE(server->running()) << "the server did not start";
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
  }
  void TearDown() override {
    // stop() has to come before join(): the thread ends only when listen() returns. Joining is
    // needed too, as destroying a std::thread that is still joinable ends the whole process.
    server->stop();
    listening.join();
    TestFolder::TearDown();
  }

  // Static and with the save path as its argument, so that a test can build a second server that
  // differs in its port, input or save file. An empty path stands for no save file.
  static simhost::ServeOptions options(const std::string &savePath) {
    simhost::ServeOptions options;
    options.session.input = testing_paths::sourcePath("examples/example.json");
    options.session.plugin = testing_paths::pluginPath();
    options.port = 0;
    options.savePath = savePath;
    return options;
  }

  // Sends the body exactly as given, so a test can also post text that is not JSON.
  httplib::Result action(const std::string &body) {
    return client->Post("/api/action", body, "application/json");
  }
  // One script line as the page sends it.
  int act(const std::string &line) {
    // dump() escapes the quotes inside the line, so callers write it as a script would: tab
    // "mixer" travels as "tab \"mixer\"".
    auto answer = action(json{{"action", line}}.dump());
    // 0 is no HTTP status, so a request that got no answer fails any comparison with 200 or 409.
    return answer ? answer->status : 0;
  }
  httplib::Result postEmpty(const std::string &path) {
    return client->Post(path, "{}", "application/json");
  }
  std::string points() { return client->Get("/api/points")->body; }
  // The instance's block as the plug-in saves it now.
  json savedState() {
    // Reading the state has a side effect: each call writes out/saved.json again. The file is read
    // only after the server has answered the save.
    client->Post("/api/save", "{}", "application/json");
    return readJson("out/saved.json")["items"][0]["displacement"]["state"];
  }
  json panels() { return json::parse(client->Get("/api/panels")->body); }

  std::unique_ptr<simhost::KovaServer> server;
  int port = 0;
  std::thread listening;
  std::unique_ptr<httplib::Client> client;
};

// Sends a request's head announcing a body of `length` bytes and the first
// megabyte of it, as a client about to send it all does; answers the status
// line.
std::string announceBody(int port, std::size_t length) {
  // A plain socket is used because the head has to promise more bytes than are ever sent, which an
  // ordinary client call would not do.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The text returned here is no status line, so a caller's comparison fails and shows the reason.
  if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
    return "no connection";
  std::string head = "POST /api/action HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: application/json\r\nContent-Length: " +
                     std::to_string(length) + "\r\n\r\n";
  // 1 << 20 is 1,048,576 spaces. The results of both sends are dropped because the server may
  // refuse and close before everything is through; MSG_NOSIGNAL makes that an error return instead
  // of a SIGPIPE that would end the test process.
  std::string start(1 << 20, ' ');
  (void)!::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  (void)!::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
  char answer[256] = {};
  // One read is enough for the status line, which opens the answer. It blocks until the server
  // says something, so a server that waited for the rest of the body would hang the test here.
  ssize_t got = ::recv(fd, answer, sizeof answer - 1, 0);
  ::close(fd);
  // recv gives 0 on a closed connection and -1 on an error; both become an empty text instead of a
  // huge length.
  std::string text(answer, got > 0 ? std::size_t(got) : 0);
  return text.substr(0, text.find("\r\n"));
}

TEST_F(ServeRequests, AnActionAnswersThePanelsAfterIt) {
  auto answer = action(R"({"action": "tab \"mixer\""})");
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;
  json dump = json::parse(answer->body);
  // The tab control is expected second in the main panel. Its kind is asserted first, so a changed
  // layout fails there and not on a missing field below.
  const json &tabs = dump["panels"][0]["controls"][1];
  ASSERT_EQ(tabs["kind"], "TabChoiceControl");
  // The control's value is an index into its items. Looking the name up keeps the test independent
  // of the order of the tabs.
  EXPECT_EQ(tabs["items"][tabs["value"].get<int>()], "mixer");
  // The action's answer has to be the full dump, equal to what a separate GET gives afterwards.
  EXPECT_EQ(panels(), dump);

  auto moved = action(R"({"action": "frame 12"})");
  EXPECT_EQ(json::parse(moved->body)["frame"], 12);
}

// The page names a control by the ref the dump gives it.
TEST_F(ServeRequests, ATypedActionNamesItsControlByTheDumpsRef) {
  // The tab is opened first because the control is then among those shown; an action on a hidden
  // control is answered with 409.
  auto shown = action(R"({"action": {"do": "tab", "tab": "common"}})");
  ASSERT_EQ(shown->status, 200) << shown->body;
  std::string ref;
  json before = json::parse(shown->body);
  for (const json &control : before["panels"][0]["controls"])
    if (control["label"] == "sliders max")
      ref = control["ref"].get<std::string>();
  // The quotes are part of the ref itself, and it is sent back unchanged below. If no control had
  // the label, ref would still be empty and fail here.
  EXPECT_EQ(ref, "\"sliders max\"");
  json set = {{"action", {{"do", "set"}, {"control", ref}, {"value", 300}}}};
  auto answer = action(set.dump());
  ASSERT_EQ(answer->status, 200) << answer->body;
  json value;
  json after = json::parse(answer->body);
  for (const json &control : after["panels"][0]["controls"])
    if (control["ref"] == ref)
      value = control["value"];
  // value stays null when no control carries the ref any more, so a vanished control fails as well
  // as a wrong number.
  EXPECT_EQ(value, 300);
}

// The example is a 21 x 21 grid: 441 points, 400 quads of two triangles.
TEST_F(ServeRequests, PointsAndTrianglesAreBinary) {
  auto mesh = json::parse(client->Get("/api/mesh")->body);
  EXPECT_EQ(mesh["points"], 441);
  EXPECT_EQ(mesh["first"], 0);
  EXPECT_EQ(mesh["last"], 60);
  auto points = client->Get("/api/points");
  // 441 points of three floats make 441 * 3 * 4 = 5,292 bytes, with no head before them, unlike a
  // frame move's answer.
  EXPECT_EQ(points->body.size(), 441u * 3 * sizeof(float));
  EXPECT_EQ(points->get_header_value("Content-Type"), "application/octet-stream");
  // 800 triangles of three 32-bit indices make 9,600 bytes.
  EXPECT_EQ(client->Get("/api/triangles")->body.size(), 400u * 2 * 3 * sizeof(std::uint32_t));
}

// A frame move's answer: uint32 N, N bytes of JSON head, float32 points.
struct FrameAnswer {
  json head;
  std::string points;
};

// A body too short for its own length field, or for the head it announces, gives an empty answer,
// so the caller's checks fail without reading past the end.
FrameAnswer splitFrameAnswer(const std::string &body) {
  if (body.size() < 4)
    return {};
  // The step through uint8_t matters where char is signed: a byte 0xFF would otherwise widen to
  // 0xFFFFFFFF and spill over the higher bytes of the length.
  auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(body[i])); };
  // The lowest byte comes first: 2C 01 00 00 reads as 44 + 1 * 256 = 300.
  std::uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  // The sum is made in size_t, so a length close to 2^32 does not wrap round and pass the check on
  // a 64-bit build.
  if (4 + std::size_t(length) > body.size())
    return {};
  return {json::parse(body.substr(4, length)), body.substr(4 + length)};
}

struct BadRequest {
  const char *what;
  const char *method;
  const char *path;
  // Ignored for a GET, as is the type.
  std::string body;
  const char *type;
  int status;
  // A part of the answer's raw JSON text, not of the parsed message. A quote in the message is
  // therefore preceded by a backslash there, written \\\" in an ordinary literal and \" in a raw
  // one.
  const char *message;
};

TEST_F(ServeRequests, BadRequestsGetA4xxAndChangeNothing) {
  const BadRequest table[] = {
      {"unknown action", "POST", "/api/action", R"({"action": "bogus 1"})", "application/json", 400,
       "unknown action \\\"bogus\\\""},
      {"wrong value", "POST", "/api/action", R"({"action": "frame ten"})", "application/json", 400,
       "the frame must be a whole number, not \\\"ten\\\""},
      // A well-formed action on a control that cannot take it now: 409.
      {"value of the wrong kind", "POST", "/api/action", R"({"action": "set \"kovaSheet\" 3"})",
       "application/json", 409, "takes no number"},
      {"unknown control", "POST", "/api/action", R"({"action": "press \"nothing\""})",
       "application/json", 409, "no control \\\"nothing\\\""},
      {"malformed JSON", "POST", "/api/action", R"({"action": "tab)", "application/json", 400,
       "the body is not JSON"},
      {"JSON without an action", "POST", "/api/action", R"([1, 2])", "application/json", 400,
       "the body is {"},
      {"two lines", "POST", "/api/action", R"({"action": "tab \"mixer\"\nbogus"})",
       "application/json", 400, "one action per request"},
      {"a blank line", "POST", "/api/action", R"({"action": "  # nothing"})", "application/json",
       400, "the action is blank"},
      // The typed form: a malformed action names its field (400); a control
      // that cannot take it now is 409, as for a line.
      {"typed: no such action", "POST", "/api/action", R"({"action": {"do": "jump"}})",
       "application/json", 400, R"(\"action\": \"do\" is no action: \"jump\")"},
      {"typed: a row as text", "POST", "/api/action",
       R"({"action": {"do": "row", "control": "\"Morph List\"", "row": "2"}})", "application/json",
       400, R"(\"row\" is a whole number)"},
      {"typed: a control not in the dump's form", "POST", "/api/action",
       R"({"action": {"do": "press", "control": "make group"}})", "application/json", 400,
       R"(\"control\": a control is)"},
      {"typed: a time on a frame move", "POST", "/api/action",
       R"({"action": {"do": "frame", "frame": 2, "time": 5}})", "application/json", 400,
       R"(\"time\": only a click)"},
      {"typed: a field too many", "POST", "/api/action",
       R"({"action": {"do": "close", "panel": "x"}})", "application/json", 400,
       R"(the action takes no \"panel\")"},
      {"typed: the time outside the action", "POST", "/api/action",
       R"({"action": {"do": "press", "control": "\"kovaSheet\""}, "time": 5})", "application/json",
       400, R"(carries its \"time\" inside)"},
      {"typed: neither object nor line", "POST", "/api/action", R"({"action": 3})",
       "application/json", 400, R"(\"action\": an action is an object)"},
      {"typed: a ghosted control", "POST", "/api/action",
       R"({"action": {"do": "set", "control": "\"frame\"", "value": 3}})", "application/json", 409,
       R"(control \"frame\" is ghosted)"},
      {"typed: a hidden control", "POST", "/api/action",
       R"({"action": {"do": "press", "control": "\"make group\""}})", "application/json", 409,
       R"(control \"make group\" is hidden)"},
      {"typed: a row past the list", "POST", "/api/action",
       R"({"action": {"do": "row", "control": "\"Morph List\"", "row": 9, "time": 1}})",
       "application/json", 409, "has no row 9"},
      {"a form post", "POST", "/api/action", "action=tab", "text/plain", 415, "application/json"},
      {"a path outside the API", "GET", "/etc/passwd", "", "", 404, "no such page: /etc/passwd"},
      {"a path climbing out", "GET", "/../../etc/passwd", "", "", 404, "no such page"},
      {"an unknown API", "GET", "/api/secrets", "", "", 404, "no such page: /api/secrets"},
      {"a GET of an action", "GET", "/api/action", "", "", 404, "no such page"},
      {"frame move: not JSON", "POST", "/api/frame", "{frame", "application/json", 400,
       "the body is {\\\"frame\\\": N"},
      {"frame move: no frame", "POST", "/api/frame", R"({"panels": true})", "application/json", 400,
       "the body is {"},
      {"frame move: a fraction", "POST", "/api/frame", R"({"frame": 12.5})", "application/json",
       400, "the body is {"},
      {"frame move: a text", "POST", "/api/frame", R"({"frame": "12"})", "application/json", 400,
       "the body is {"},
      {"frame move: panels not a boolean", "POST", "/api/frame", R"({"frame": 1, "panels": 1})",
       "application/json", 400, "the body is {"},
      {"frame move: beyond an int", "POST", "/api/frame", R"({"frame": 4294967296})",
       "application/json", 400, "the frame 4294967296 is out of range"},
      {"frame move: a form post", "POST", "/api/frame", "frame=1", "text/plain", 415,
       "application/json"},
      {"a GET of a frame move", "GET", "/api/frame", "", "", 404, "no such page"},
      {"a POST of the evaluations", "POST", "/api/evaluations", "{}", "application/json", 404,
       "no such page"},
  };
  json before = panels();
  for (const BadRequest &bad : table) {
    SCOPED_TRACE(bad.what);
    auto answer = std::string(bad.method) == "GET" ? client->Get(bad.path)
                                                   : client->Post(bad.path, bad.body, bad.type);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, bad.status) << answer->body;
    EXPECT_NE(answer->body.find(bad.message), std::string::npos) << answer->body;
    EXPECT_EQ(panels(), before);
  }
  auto good = action(R"({"action": "tab \"common\""})");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->status, 200);
}

// Play's frame move: one request answers the frame's points (the panels
// only when asked for), and the frame is evaluated once; reading its points
// again evaluates nothing.
TEST_F(ServeRequests, AFrameMoveAnswersItsPointsEvaluatedOnce) {
  auto evaluations = [&] { return json::parse(client->Get("/api/evaluations")->body); };
  ASSERT_EQ(act("frame 12"), 200);
  std::string byAction = points();
  // Taken after points() has made the server evaluate frame 12, so that work is not counted below.
  long before = evaluations()["count"];

  // The frame is already current, yet the move is expected to evaluate it again: this move and the
  // one to 13 make up the difference of 2 checked at the end.
  auto moved = client->Post("/api/frame", R"({"frame": 12})", "application/json");
  ASSERT_EQ(moved->status, 200) << moved->body;
  EXPECT_EQ(moved->get_header_value("Content-Type"), "application/octet-stream");
  FrameAnswer answer = splitFrameAnswer(moved->body);
  // Exact equality also shows that no panels are sent unless they are asked for.
  EXPECT_EQ(answer.head, json({{"frame", 12}}));
  // The difference is the 4 length bytes plus the head. It has to be a multiple of 4 for the
  // floats to be viewed in place: a head of 12 bytes gives 16.
  EXPECT_EQ((moved->body.size() - answer.points.size()) % 4, 0u) << "points start unaligned";
  EXPECT_EQ(answer.points.size(), 441u * 3 * sizeof(float));
  EXPECT_EQ(answer.points, byAction);
  EXPECT_EQ(points(), byAction);

  moved = client->Post("/api/frame", R"({"frame": 13, "panels": true})", "application/json");
  answer = splitFrameAnswer(moved->body);
  EXPECT_EQ(answer.head["frame"], 13);
  EXPECT_EQ(answer.head["panels"], panels());
  EXPECT_EQ(answer.head["panels"]["frame"], 13);
  // Frames 12 and 13 have to differ, or stale points would pass the comparison on the next line.
  EXPECT_NE(answer.points, byAction);
  EXPECT_EQ(points(), answer.points);

  json after = evaluations();
  EXPECT_EQ(after["count"].get<long>() - before, 2);
  const json &recent = after["recent"];
  ASSERT_GE(recent.size(), 2u);
  // The list ends with the newest evaluation. 12 followed by 13 shows that each move evaluated its
  // own frame and that the points() calls added nothing between or after.
  EXPECT_EQ(recent[recent.size() - 2], 12);
  EXPECT_EQ(recent.back(), 13);
  EXPECT_EQ(panels()["undo"], 0) << "a frame move is no edit";
}

TEST_F(ServeRequests, AHundredMegabyteBodyIsRefusedUnread) {
  json before = panels();
  // 100u << 20 is 104,857,600 bytes, of which only the first megabyte is sent. An answer at all
  // therefore means the refusal did not wait for the whole body.
  EXPECT_EQ(announceBody(port, 100u << 20), "HTTP/1.1 413 Payload Too Large");
  EXPECT_EQ(panels(), before);
  EXPECT_EQ(action(R"({"action": "frame 3"})")->status, 200);
}

// A page elsewhere that makes the browser call here under another name
// (DNS rebinding) is refused.
TEST_F(ServeRequests, OnlyLoopbackNamesAreAnswered) {
  for (const char *host : {"127.0.0.1", "localhost:8080", "[::1]:8080"}) {
    // The connection goes to the loopback address in each case; only the Host header differs. The
    // ports written in it are not taken from the bound one, so the name decides.
    auto answer = client->Get("/api/mesh", {{"Host", host}});
    EXPECT_EQ(answer->status, 200) << host;
  }
  auto foreign = client->Get("/api/mesh", {{"Host", "attacker.example:8080"}});
  EXPECT_EQ(foreign->status, 403);
}

TEST_F(ServeRequests, SaveWritesTheSceneWithTheEditedState) {
  action(R"({"action": "tab \"common\""})");
  ASSERT_EQ(action(R"({"action": "set \"name\" \"served\""})")->status, 200);
  auto saved = client->Post("/api/save", "{}", "application/json");
  ASSERT_EQ(saved->status, 200) << saved->body;
  // dump() without arguments puts in no spaces, which the search text below relies on.
  std::string state = readJson("out/saved.json")["items"][0]["displacement"]["state"].dump();
  EXPECT_NE(state.find(R"({"s":"served"})"), std::string::npos) << state;
  EXPECT_EQ(std::filesystem::directory_iterator(dir / "out")->path().filename(), "saved.json");
}

TEST_F(ServeRequests, APortInUseIsRefusedWithTheReason) {
  auto options = ServeRequests::options("");
  options.port = port;
  // Constructing the server does not claim the port; the conflict comes up in bind(), so only that
  // call stands in the try block.
  simhost::KovaServer second(options);
  try {
    second.bind();
    // FAIL() records the failure and returns from the test; it throws nothing, so the handler
    // below cannot swallow it.
    FAIL() << "a second server bound the port in use";
  } catch (const std::runtime_error &e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use");
  }
}

TEST_F(ServeRequests, SaveNeedsASaveFileThatIsNoInput) {
  auto options = ServeRequests::options(testing_paths::sourcePath("examples/example.json"));
  // The refusal comes from the constructor, before anything is bound or written. The braces are
  // needed: with parentheses the statement would declare a new variable named options.
  EXPECT_THROW(simhost::KovaServer{options}, std::runtime_error);
}

// Undo loads the block kept before each change through the plug-in's load:
// the panels and the deformed mesh come back as they were, step by step.
TEST_F(ServeRequests, UndoAndRedoBringBackTheStateAndTheMesh) {
  // With no edit made yet there is nothing to undo, which is a conflict and not a malformed
  // request.
  EXPECT_EQ(postEmpty("/api/undo")->status, 409);
  ASSERT_EQ(act("tab \"mixer\""), 200);
  ASSERT_EQ(act("frame 20"), 200);
  // Taken after the tab and frame moves. Neither counts as a step, so two undos from the two edits
  // below lead back exactly here.
  json start = savedState();
  std::string startPoints = points();
  ASSERT_EQ(act("set \"Add Morph\" \"bulge\""), 200);
  ASSERT_EQ(act("set \"intensity\" 80"), 200);
  json changed = savedState();
  std::string changedPoints = points();
  // Without a visible change the comparisons after undo and redo would pass even if neither did
  // anything.
  ASSERT_NE(changedPoints, startPoints);
  EXPECT_EQ(panels()["undo"], 2);

  for (int step = 0; step < 2; ++step)
    ASSERT_EQ(postEmpty("/api/undo")->status, 200);
  EXPECT_EQ(savedState(), start);
  EXPECT_EQ(points(), startPoints);
  json undone = panels();
  EXPECT_EQ(undone["redo"], 2);
  EXPECT_EQ(undone["panels"].size(), 1u) << "the panel opens again after an undo";

  for (int step = 0; step < 2; ++step)
    ASSERT_EQ(postEmpty("/api/redo")->status, 200);
  EXPECT_EQ(savedState(), changed);
  EXPECT_EQ(points(), changedPoints);
  // Both steps have been used up, so a third redo is refused.
  EXPECT_EQ(postEmpty("/api/redo")->status, 409);
}

TEST_F(ServeRequests, UndoKeepsAHundredStepsAndAFrameMoveIsNoStep) {
  ASSERT_EQ(act("tab \"common\""), 200);
  // Read after the tab was opened, so the loop below measures frame moves alone.
  int before = panels()["undo"];
  for (int frame = 1; frame <= 3; ++frame)
    ASSERT_EQ(act("frame " + std::to_string(frame)), 200);
  EXPECT_EQ(panels()["undo"], before);
  EXPECT_FALSE(panels()["unsaved"].get<bool>());
  // Each name differs from the one before, n0 to n104, so each action is a real change. Of the 105
  // steps the last 100 remain.
  for (int i = 0; i < 105; ++i)
    ASSERT_EQ(act("set \"name\" \"n" + std::to_string(i) + "\""), 200);
  EXPECT_EQ(panels()["undo"], 100);
}

// One gesture (a drag of a slider, a typed value) is one undo step however
// many actions it sends; a new gesture, or an action without one, starts
// another step.
TEST_F(ServeRequests, ConsecutiveActionsOfOneGestureAreOneUndoStep) {
  ASSERT_EQ(act("tab \"mixer\""), 200);
  ASSERT_EQ(act("set \"Add Morph\" \"bulge\""), 200);
  json start = savedState();
  int steps = panels()["undo"];
  auto drag = [this](int value, const std::string &gesture) {
    json body = {{"action", "set \"intensity\" " + std::to_string(value)}, {"gesture", gesture}};
    auto answer = action(body.dump());
    return answer ? answer->status : 0;
  };
  for (int value : {10, 20, 30, 40})
    ASSERT_EQ(drag(value, "drag-1"), 200);
  json dragged = savedState();
  EXPECT_EQ(panels()["undo"], steps + 1);
  for (int value : {50, 60})
    ASSERT_EQ(drag(value, "drag-2"), 200);
  ASSERT_EQ(act("set \"intensity\" 70"), 200);
  ASSERT_EQ(act("set \"intensity\" 75"), 200);
  EXPECT_EQ(panels()["undo"], steps + 4);
  for (int step = 0; step < 3; ++step)
    ASSERT_EQ(postEmpty("/api/undo")->status, 200);
  EXPECT_EQ(savedState(), dragged);
  ASSERT_EQ(postEmpty("/api/undo")->status, 200);
  EXPECT_EQ(savedState(), start);

  auto typed = action(R"({"action": {"do": "tab", "tab": "mixer"}, "gesture": "g"})");
  EXPECT_EQ(typed->status, 200) << typed->body;
  auto refused = action(R"({"action": "tab \"mixer\"", "gesture": 7})");
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(refused->body.find("the gesture of an action is a string"), std::string::npos);
}

// An undo loads the block into a new instance; the rows the list marked,
// the envelope shown and the sheet come back with its panel, and so the
// slot's controls are not ghosted.
TEST_F(ServeRequests, UndoKeepsTheMarkedRowsAndTheOpenWindows) {
  for (const char *line : {"tab \"mixer\"", "row \"Morph Mixer List\" 0",
                           "row \"Morph Mixer List\" 2 +ctrl", "press \"show envelope\""})
    ASSERT_EQ(act(line), 200) << line;
  std::string mainTitle = panels()["panels"][0]["title"];
  ASSERT_EQ(act("press \"kovaSheet\""), 200);
  ASSERT_EQ(act("panel " + json(mainTitle).dump()), 200);
  json before = savedState();
  ASSERT_EQ(act("set \"intensity\" 80"), 200);
  ASSERT_EQ(postEmpty("/api/undo")->status, 200);
  EXPECT_EQ(savedState(), before);

  json undone = panels();
  ASSERT_EQ(undone["panels"].size(), 2u) << "the sheet is open again";
  const json *list = nullptr;
  const json *intensity = nullptr;
  for (const json &control : undone["panels"][0]["controls"]) {
    if (control["ref"] == "\"Morph Mixer List\"")
      list = &control;
    if (control["ref"] == "\"intensity\"")
      intensity = &control;
  }
  ASSERT_TRUE(list && intensity);
  EXPECT_EQ((*list)["table"]["selected"], json::array({0, 2}));
  EXPECT_EQ((*list)["value"], 2);
  EXPECT_EQ((*intensity)["state"], "shown");
  EXPECT_FALSE(undone["envelope"].is_null());
  EXPECT_EQ(undone["panels"][0]["focused"], true);
}

// The plug-in's call waits while the page shows the dialog; the action's
// answer comes once the page answered it.
TEST_F(ServeRequests, TheNameDialogWaitsForThePagesAnswer) {
  for (const char *line :
       {"tab \"mixer\"", "row \"Morph Mixer List\" 0", "row \"Morph Mixer List\" 1 +ctrl"})
    ASSERT_EQ(act(line), 200) << line;
  // The press needs its own thread and client, because its request stays open until the dialog is
  // answered, and this thread has to send that answer.
  auto pressed = std::async(std::launch::async, [this] {
    httplib::Client other("127.0.0.1", port);
    return other.Post("/api/action", R"({"action": "press \"make group\""})", "application/json");
  });
  json dialog;
  // The dialog appears some time after the press is sent, so it is polled for; the field is null
  // while none is shown. The loop ends after 5,000 looks.
  for (int look = 0; look < 5000 && dialog.is_null(); ++look) {
    dialog = json::parse(client->Get("/api/dialog")->body)["dialog"];
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(dialog.is_null()) << "no dialog was shown";
  EXPECT_EQ(dialog["title"], "enter group name");
  EXPECT_EQ(dialog["fields"][0]["label"], "group name");
  // A malformed answer is refused and leaves the dialog open: the proper answer that follows still
  // reaches it.
  EXPECT_EQ(client->Post("/api/dialog", R"({"ok": "yes"})", "application/json")->status, 400);
  auto answered = client->Post("/api/dialog", R"({"ok": true, "fields": {"group name": "pair"}})",
                               "application/json");
  EXPECT_EQ(answered->status, 200);
  // Waited for only after the dialog was answered; the other way round, both sides would wait for
  // each other.
  auto result = pressed.get();
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200) << result->body;
  std::string list = json::parse(result->body)["panels"][0].dump();
  EXPECT_NE(list.find("G:pair"), std::string::npos);
  // The dialog is gone once answered, so a second answer finds nothing to take it.
  EXPECT_EQ(client->Post("/api/dialog", R"({"ok": true})", "application/json")->status, 409);
}

TEST_F(ServeRequests, AClosedPanelOpensAgainOnItsTab) {
  ASSERT_EQ(act("tab \"effectors\""), 200);
  ASSERT_EQ(act("close"), 200);
  EXPECT_TRUE(panels()["panels"].empty());
  // With the panel closed there is no tab control to act on. The panel has to be opened
  // explicitly; an action does not bring it back.
  EXPECT_EQ(act("tab \"mixer\""), 409);
  ASSERT_EQ(postEmpty("/api/open")->status, 200);
  json reopened = panels()["panels"];
  ASSERT_EQ(reopened.size(), 1u);
  const json &tabs = reopened[0]["controls"][1];
  EXPECT_EQ(tabs["items"][tabs["value"].get<int>()], "effectors");
}

// The sheet's drawing is sent once; a page that holds its version is sent
// the version alone.
TEST_F(ServeRequests, ADrawingIsSentOnlyToAPageWithoutIt) {
  ASSERT_EQ(act("press \"kovaSheet\""), 200);
  json sheet;
  json shown = panels();
  // The drawn panel is found by its mouse flag, not by its place in the list.
  for (const json &panel : shown["panels"])
    if (panel["mouse"].get<bool>())
      sheet = panel;
  ASSERT_FALSE(sheet.is_null()) << "no panel takes the mouse";
  EXPECT_GT(sheet["width"].get<int>(), 0);
  EXPECT_GT(sheet["height"].get<int>(), 0);
  std::string version = sheet["drawing"]["version"];
  ASSERT_FALSE(sheet["drawing"]["runs"].get<std::string>().empty());
  // The query tells the server which version the page already holds; the loop then expects that
  // drawing without its runs.
  json again = json::parse(client->Get("/api/panels?have=" + version)->body);
  for (const json &panel : again["panels"]) {
    if (panel["drawing"]["version"] == version) {
      EXPECT_FALSE(panel["drawing"].contains("runs"));
    }
  }
}

// The double click opens the group by the clicks' times: 150 ms apart it
// opens, 900 ms apart it does not, whatever the wall clock says.
TEST_F(ServeRequests, TheGroupOpensOnADoubleClickByTheClicksTimes) {
  ASSERT_EQ(act("tab \"mixer\""), 200);
  // Posts a script line with its time in milliseconds beside the action, the place where the line
  // form carries it.
  auto click = [&](double time) {
    json body = {{"action", "row \"Morph Mixer List\" 3"}, {"time", time}};
    auto answer = action(body.dump());
    return answer ? json::parse(answer->body) : json();
  };
  click(10'000);
  EXPECT_EQ(click(10'900)["panels"].size(), 1u) << "two slow clicks opened the group";
  // 9,100 ms after the last click, too late to pair with it, so this one starts a new double
  // click.
  click(20'000);
  json opened = click(20'150);
  ASSERT_EQ(opened["panels"].size(), 2u) << "a quick double click left the group shut";
  EXPECT_GT(opened["panels"][1]["width"].get<int>(), 0);
  EXPECT_GT(opened["panels"][1]["height"].get<int>(), 0);
  EXPECT_EQ(action(R"({"action": "frame 1", "time": "now"})")->status, 400);

  // The typed form carries the time in the action.
  ASSERT_EQ(act("panel \"kovaGroup-G:combo\""), 200);
  // Closes the group panel that the line before made current. It has to be shut again, or two
  // panels below would not prove that the typed click opened it.
  ASSERT_EQ(act("close"), 200);
  auto typedClick = [&](double time) {
    json body = {
        {"action",
         {{"do", "row"}, {"control", "\"Morph Mixer List\""}, {"row", 3}, {"time", time}}}};
    return json::parse(action(body.dump())->body);
  };
  typedClick(30'000);
  EXPECT_EQ(typedClick(30'120)["panels"].size(), 2u) << "a typed double click left the group shut";
}

// "show envelope" gives the page the curve with its keys by frame and by
// time; the curve passes through each key that lies on a whole frame, and
// its samples by its own input run from the first key to the last.
TEST_F(ServeRequests, ShowEnvelopeGivesThePageTheCurveAndItsKeys) {
  for (const char *line :
       {"tab \"mixer\"", "row \"Morph Mixer List\" 0", "press \"show envelope\""})
    ASSERT_EQ(act(line), 200) << line;
  json envelope = panels()["envelope"];
  ASSERT_FALSE(envelope.is_null());
  ASSERT_EQ(envelope["values"].size(), 61u);
  ASSERT_FALSE(envelope["keys"].empty());
  for (const json &key : envelope["keys"]) {
    double frame = key["frame"];
    if (frame >= 0 && frame <= 60 && std::abs(frame - std::round(frame)) < 1e-6) {
      EXPECT_NEAR(envelope["values"][std::size_t(std::lround(frame))].get<double>(),
                  key["value"].get<double>(), 1e-9);
    }
  }
  // The curve by its own input runs from the first key to the last.
  const json &first = envelope["keys"].front();
  const json &last = envelope["keys"].back();
  const json &curve = envelope["curve"];
  ASSERT_EQ(curve["values"].size(), 201u);
  EXPECT_EQ(curve["from"], first["time"]);
  EXPECT_EQ(curve["to"], last["time"]);
  EXPECT_NEAR(curve["values"].front().get<double>(), first["value"].get<double>(), 1e-9);
  EXPECT_NEAR(curve["values"].back().get<double>(), last["value"].get<double>(), 1e-9);
  EXPECT_NEAR(first["time"].get<double>() * 30, first["frame"].get<double>(), 1e-9);
}

// Without --save the page saves as a plain name in the scene's folder.
TEST_F(ServeRequests, SaveAsWritesAPlainNameBesideTheScene) {
  std::filesystem::copy_file(testing_paths::sourcePath("examples/example.json"),
                             dir / "scene.json");
  auto options = ServeRequests::options("");
  options.session.input = (dir / "scene.json").string();
  simhost::KovaServer unsaved(options);
  int otherPort = unsaved.bind();
  std::thread serving([&] { unsaved.listen(); });
  while (!unsaved.running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  httplib::Client other("127.0.0.1", otherPort);
  auto saveAs = [&](const std::string &name) {
    return other.Post("/api/save", json{{"name", name}}.dump(), "application/json")->status;
  };
  EXPECT_EQ(other.Post("/api/save", "{}", "application/json")->status, 409);
  for (const char *bad : {"../escape.json", "out/inner.json", ".hidden.json", "scene.txt",
                          "/tmp/a.json", "../escape.lws", "scene.lwo"})
    EXPECT_EQ(saveAs(bad), 400) << bad;
  EXPECT_EQ(saveAs("scene.json"), 409) << "the input itself";
  EXPECT_EQ(saveAs("copy.json"), 200);
  EXPECT_TRUE(std::filesystem::exists(dir / "copy.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.json"));
  EXPECT_FALSE(json::parse(other.Get("/api/panels")->body)["unsaved"].get<bool>());
  unsaved.stop();
  serving.join();
}

} // namespace
