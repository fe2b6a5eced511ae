// The pieces behind the page that need no server: a panel's shown size,
// the drawing's runs and their text form, the undo history's steps, the
// modal dialog's hold and the query a request names the drawings it holds by.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "panels/panel_model.h"
#include "serve/http_transport.h"
#include "serve/modal_hold.h"
#include "serve/panel_drawing.h"
#include "serve/undo_history.h"
#include "services/click_clock.h"

namespace {

using nlohmann::json;

void addControl(simhost::PanelRecord &panel, int x, int y, int w, int h, bool hidden = false) {
  auto control = std::make_unique<simhost::ControlRecord>();
  std::tie(control->x, control->y, control->w, control->h, control->hidden) =
      std::tuple(x, y, w, h, hidden);
  panel.controls.push_back(std::move(control));
}

// Clicks closer than the double-click interval read one second, wherever in
// the second they fall; clicks further apart read later seconds.
TEST(ClickSeconds, ADoubleClickDependsOnTheClicksTimesAlone) {
  struct Case {
    const char *what;
    double first, second;
    bool sameSecond;
  };
  const Case table[] = {
      {"150 ms apart across a second's end", 999.9, 1149.9, true},
      {"150 ms apart inside a second", 100, 250, true},
      {"at the interval", 0, 500, true},
      {"900 ms apart inside one wall second", 10, 910, false},
      {"a later click with an earlier time", 5000, 4990, false},
  };
  for (const Case &c : table) {
    simhost::ClickSeconds clock;
    std::time_t wall = 1'700'000'000;
    std::time_t first = clock.next(c.first, wall);
    std::time_t second = clock.next(c.second, wall);
    EXPECT_EQ(first == second, c.sameSecond) << c.what;
    EXPECT_GE(second, first) << c.what;
    EXPECT_GE(first, wall) << c.what;
  }
}

// A row clicked, a button pressed and the row clicked twice more, each
// 150 ms after the last: the last two are the double click, not the first
// two clicks on the row; a third click on a row starts a new pair.
TEST(ClickSeconds, OnlyTwoClicksOnOneTargetPair) {
  simhost::ClickSeconds clock;
  std::time_t wall = 1'700'000'000;
  std::time_t row = clock.next(1000, wall, "row 5");
  std::time_t button = clock.next(1150, wall, "make group");
  std::time_t rowAgain = clock.next(1300, wall, "row 5");
  std::time_t doubleClick = clock.next(1450, wall, "row 5");
  std::time_t third = clock.next(1600, wall, "row 5");
  EXPECT_NE(button, row);
  EXPECT_NE(rowAgain, row);
  EXPECT_NE(rowAgain, button);
  EXPECT_EQ(doubleClick, rowAgain);
  EXPECT_NE(third, doubleClick);
}

TEST(ShownPanelSize, APanelWithoutASizeHoldsItsVisibleControls) {
  simhost::PanelRecord panel;
  addControl(panel, 10, 20, 100, 18);
  addControl(panel, 0, 300, 400, 50, true); // hidden: takes no room
  addControl(panel, 150, 40, 60, 200);
  simhost::PanelSize size = simhost::shownPanelSize(panel);
  EXPECT_EQ(size.width, 150 + 60 + 4);
  EXPECT_EQ(size.height, 40 + 200 + 4);
  // A size of its own larger than its controls is kept.
  std::tie(panel.width, panel.height) = std::tuple(500, 600);
  size = simhost::shownPanelSize(panel);
  EXPECT_EQ(size.width, 500);
  EXPECT_EQ(size.height, 600);
}

TEST(PixelRuns, NeighboursOfOneColourOnARowMergeInPlottingOrder) {
  std::vector<simhost::PanelPixel> pixels = {
      {5, 1, 255, 0, 0},  {6, 1, 255, 0, 0}, {7, 1, 255, 0, 0}, // one run of three
      {8, 1, 0, 0, 255},                                        // another colour
      {10, 1, 0, 0, 255},                                       // a gap
      {11, 2, 0, 0, 255},                                       // the next row
      {5, 1, 0, 255, 0},                                        // over the first, later
  };
  std::vector<simhost::PixelRun> runs = simhost::pixelRuns(pixels);
  ASSERT_EQ(runs.size(), 5u);
  auto same = [](const simhost::PixelRun &run, std::array<int, 4> expected) {
    return std::array<int, 4>{run.x, run.y, run.length, run.rgb} == expected;
  };
  EXPECT_TRUE(same(runs[0], {5, 1, 3, 0xff0000}));
  EXPECT_TRUE(same(runs[1], {8, 1, 1, 0x0000ff}));
  EXPECT_TRUE(same(runs[2], {10, 1, 1, 0x0000ff}));
  EXPECT_TRUE(same(runs[3], {11, 2, 1, 0x0000ff}));
  EXPECT_TRUE(same(runs[4], {5, 1, 1, 0x00ff00}));
}

TEST(PixelRuns, AFilledBoxIsOneRunPerRowAndItsVersionFollowsTheDrawing) {
  simhost::PanelRecord panel;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 1000; ++x)
      panel.pixels.push_back({x, y, 40, 40, 40});
  simhost::PanelDrawing drawing = simhost::encodeDrawing(panel);
  // 400 runs of 16 bytes, as base64: 4 characters per 3 bytes.
  EXPECT_EQ(drawing.runs.size(), (400u * 16 + 2) / 3 * 4);
  EXPECT_EQ(simhost::encodeDrawing(panel).version, drawing.version);
  panel.pixels.back().r = 41;
  EXPECT_NE(simhost::encodeDrawing(panel).version, drawing.version);
}

TEST(Base64, EncodesAsTheStandardAlphabetWithPadding) {
  const std::pair<const char *, const char *> table[] = {
      {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"\xff\xfe\xfd", "//79"}};
  for (const auto &[text, expected] : table)
    EXPECT_EQ(simhost::base64(text, std::strlen(text)), expected) << text;
}

TEST(UndoHistory, UndoAndRedoWalkTheStepsAndANewChangeDropsTheRedos) {
  simhost::UndoHistory history({.steps = 3});
  history.settle(json(0));
  EXPECT_FALSE(history.undo());
  for (int state = 1; state <= 5; ++state)
    EXPECT_TRUE(history.edited(json(state))); // states 0..4 changed into 1..5
  EXPECT_EQ(history.undoSteps(), 3u);         // the two oldest went past the depth
  EXPECT_EQ(history.undo(), json(4));
  EXPECT_EQ(history.undo(), json(3));
  EXPECT_EQ(history.redo(), json(4));
  EXPECT_EQ(history.undoSteps(), 2u);
  EXPECT_EQ(history.redoSteps(), 1u);
  EXPECT_TRUE(history.edited(json(9)));
  EXPECT_EQ(history.redoSteps(), 0u);
  EXPECT_FALSE(history.redo());
  EXPECT_EQ(history.undo(), json(4));
}

TEST(ModalHold, TheWaitingCallGetsThePagesAnswer) {
  simhost::ModalHold hold;
  EXPECT_EQ(hold.pending(), nullptr);
  EXPECT_FALSE(hold.answer({}));
  auto waiting = std::async(std::launch::async, [&] { return hold.wait({{"title", "name?"}}); });
  json dialog;
  while ((dialog = hold.pending()).is_null())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(dialog["title"], "name?");
  EXPECT_TRUE(hold.answer({true, {{"group name", "pair"}}}));
  simhost::ModalAnswer answer = waiting.get();
  EXPECT_TRUE(answer.ok);
  ASSERT_EQ(answer.fields.size(), 1u);
  EXPECT_EQ(answer.fields[0].second, "pair");
  EXPECT_EQ(hold.pending(), nullptr);
}

TEST(ModalHold, APageThatStopsLookingOrAStoppingServerCancels) {
  simhost::ModalHold hold({.pageGone = std::chrono::milliseconds(100)});
  EXPECT_FALSE(hold.wait({{"title", "nobody looks"}}).ok);
  auto waiting = std::async(std::launch::async, [&] { return hold.wait({{"title", "x"}}); });
  while (hold.pending().is_null())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  hold.stop();
  EXPECT_FALSE(waiting.get().ok);
  EXPECT_FALSE(hold.wait({{"title", "after the stop"}}).ok);
}

// A dialog no page looks at goes at the first-look bound, long before the
// page-gone one; one looked at all the time goes at the longest bound.
TEST(ModalHold, NoLookAndTheLongestWaitCancelToo) {
  using std::chrono::milliseconds;
  simhost::ModalHold unseen({.pageGone = std::chrono::hours(1), .firstLook = milliseconds(50)});
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(unseen.wait({{"title", "nobody looks"}}).ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));

  simhost::ModalHold watched({.pageGone = std::chrono::hours(1),
                              .firstLook = std::chrono::hours(1),
                              .longest = milliseconds(100)});
  auto waiting = std::async(std::launch::async, [&] { return watched.wait({{"title", "x"}}); });
  while (waiting.wait_for(milliseconds(1)) != std::future_status::ready)
    watched.pending();
  EXPECT_FALSE(waiting.get().ok);
}

// The page names the drawings it holds in the query; a parameter is found
// by its decoded name and its value decoded, wherever it stands.
TEST(QueryParameters, AreReadFromTheTargetAndDecoded) {
  struct Case {
    const char *target;
    const char *have;
  };
  const Case cases[] = {
      {"/api/panels", ""},
      {"/api/panels?have=a1,b2", "a1,b2"},
      {"/api/panels?x=1&have=a1%2Cb2&have=later", "a1,b2"},
      {"/api/panels?h%61ve=one+two", "one two"},
      {"/api/panels?have", ""},
      {"/api/panels?have=50%&x", "50%"},
      {"/api/panels?have=%4", "%4"},
      {"/api/panels?havent=x", ""},
  };
  for (const Case &c : cases) {
    auto read = simhost::readHttpRequest(
        std::string("GET ") + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {});
    ASSERT_TRUE(std::holds_alternative<simhost::HttpRequest>(read)) << c.target;
    const auto &request = std::get<simhost::HttpRequest>(read);
    EXPECT_EQ(request.path, "/api/panels") << c.target;
    EXPECT_EQ(request.get_param_value("have"), c.have) << c.target;
  }
}

// Requests read as a connection reads them, through a buffer of the header
// bound: each is refused with its status, or read whole, and none hangs.
TEST(ReadHttpRequest, RefusesByTheConnectionsBounds) {
  std::string post = "POST /api/action HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  std::string chunked = post + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n";
  struct Case {
    const char *what;
    std::string bytes;
    int status; // 0: read whole
  };
  const Case cases[] = {
      {"a header line without a colon", post + "Conte\r\nnt2\r\n\r\n{}", 400},
      {"cut short in the header", post + "Content-Length: 2", 400},
      {"cut short in the body", post + "Content-Length: 9\r\n\r\n{}", 400},
      {"a header past 16 KB", post + "X-a: " + std::string(17000, 'v') + "\r\n\r\n", 431},
      {"a trailer field of 64 KiB", chunked + "X-a: " + std::string(65536, 'v') + "\r\n\r\n", 431},
      {"a trailer within the bound", chunked + "X-a: 1\r\n\r\n", 0},
      {"a chunked body", chunked + "\r\n", 0},
  };
  for (const Case &c : cases) {
    auto read = simhost::readHttpRequest(c.bytes, {});
    if (c.status == 0) {
      ASSERT_TRUE(std::holds_alternative<simhost::HttpRequest>(read)) << c.what;
      EXPECT_EQ(std::get<simhost::HttpRequest>(read).body, "{}") << c.what;
    } else {
      ASSERT_TRUE(std::holds_alternative<simhost::HttpResponse>(read)) << c.what;
      EXPECT_EQ(std::get<simhost::HttpResponse>(read).status, c.status) << c.what;
    }
  }
}

} // namespace
