// The "effectors" tab: adding effectors, the list and its selection, the
// tab's value rows, and the falloff canvas checked pixel by pixel.
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "panel/effectors_tab.h"
#include "panel/panel_controls.h"
#include "panel_fixture.h"

namespace {

using simhost::ControlState;
using Row = std::vector<std::string>;

// The arc cosine of -1 is pi.
const double pi = std::acos(-1.0);

// Drives the tab as a user would through actions, then reads the results from the controls, the
// instance and the recorded pixels. Tests that need input the actions would not produce set a
// control's value and call its callback directly.
class EffectorsTab : public MainPanelTest {
protected:
  // The base fixture sets up first because the scene belongs to its host. Two objects and a light
  // let the tests tell which kinds the picker offers.
  void SetUp() override {
    MainPanelTest::SetUp();
    host.scene().addItem(simhost::ItemKind::Object, "NullA");
    host.scene().addItem(simhost::ItemKind::Object, "NullB");
    host.scene().addItem(simhost::ItemKind::Light, "Lamp");
  }
  void openOnTab() {
    open();
    actions.switchTab("effectors");
  }
  // Goes through the picker by item name, so a name the picker does not offer throws ActionError.
  void add(const std::string &item) {
    actions.setItem(actions.find(simhost::controlRef("Add Effector")), item);
  }
  // Takes the value in the control's own units, which are percentages for the effector rows: 50
  // stores 0.5.
  void set(const std::string &reference, double value) {
    actions.setNumber(actions.find(simhost::controlRef(reference)), value);
  }
  // Reads the table afresh on every call, so the result shows the list as it is now.
  std::vector<Row> rows() { return readListTable(control("Effectors List")).rows; }
  simhost::ControlRecord &canvas() {
    return *static_cast<simhost::ControlRecord *>(instance->effControls[kEffCanvas]);
  }
  // The canvas's pixels, relative to its corner.
  std::set<std::pair<int, int>> curve() {
    // A set ignores drawing order and repeated pixels, which lets a test compare whole curves and
    // count distinct points. Coordinates are relative to the canvas, so its place on the panel
    // does not matter.
    std::set<std::pair<int, int>> points;
    for (const simhost::PanelPixel &p : panel().pixels) {
      EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << "white";
      points.insert({p.x - canvas().x, p.y - canvas().y});
    }
    return points;
  }
  // Needed after a test changes an effector directly, since the setters do not go through the
  // panel.
  void redrawCanvas() { drawControl(instance->effControls[kEffCanvas], DR_REFRESH); }
  // The scene loses the item and the host renumbers the instance's items.
  void deleteItem(const std::string &name) {
    // A flat list of old and new ids in turn, the form kovaChangeID reads.
    std::vector<LWItemID> pairs;
    for (auto [from, to] : host.scene().removeItem(*host.scene().findByName(name))) {
      pairs.push_back(reinterpret_cast<LWItemID>(std::uintptr_t(from)));
      pairs.push_back(reinterpret_cast<LWItemID>(std::uintptr_t(to)));
    }
    // A pair of null ids ends the list; without it the callee would have no way to know where to
    // stop.
    pairs.insert(pairs.end(), {LWITEM_NULL, LWITEM_NULL});
    kovaChangeID(instance, pairs.data());
  }
};

TEST_F(EffectorsTab, AddingTheSameObjectTwiceGivesTwoRowsAndSelectsTheSecond) {
  openOnTab();
  // Counts are compared with a baseline because opening the panel may already have caused updates.
  int updates = host.instanceUpdates(instance);
  add("NullA");
  add("NullA");
  // A new effector starts at full intensity and no falloff, shown as percentages.
  EXPECT_EQ(rows(), (std::vector<Row>{{"NullA", "100", "0"}, {"NullA", "100", "0"}}));
  EXPECT_EQ(instance->effectors->count(), 2);
  EXPECT_EQ(instance->currentEffector, instance->effectors->lastNode());
  // Rows are counted from zero, so the second row is 1.
  EXPECT_EQ(control("Effectors List").intValue, 1);
  // One update for each of the two additions.
  EXPECT_EQ(host.instanceUpdates(instance), updates + 2);
  // The sliders show the new effector (not what they showed before) and work.
  for (auto [bound, shown] : {std::pair{"intensity", 100}, std::pair{"ease in", 0},
                              std::pair{"ease out", 0}, std::pair{"falloff", 0}}) {
    EXPECT_EQ(state(bound), ControlState::shown) << bound;
    EXPECT_EQ(control(bound).intValue, shown) << bound;
  }
  // Only objects are offered.
  EXPECT_THROW(add("Lamp"), simhost::ActionError);
}

TEST_F(EffectorsTab, APickOfNoObjectAddsNothing) {
  openOnTab();
  auto &picker = control("Add Effector");
  // A null pointer stands for a pick of nothing. The callback is called directly, also with a null
  // instance, and both must leave the list and the selection alone.
  picker.pointerValue = nullptr;
  onAddEffector(&picker, instance);
  onAddEffector(&picker, nullptr);
  EXPECT_EQ(instance->effectors->count(), 0);
  EXPECT_EQ(instance->currentEffector, nullptr);
}

TEST_F(EffectorsTab, ListCellsShowPercentagesTruncatedTowardZero) {
  openOnTab();
  add("NullB");
  // Truncation differs from rounding here: 0.333 gives 33, -0.339 gives -33 and not -34, and 0.999
  // gives 99 and not 100.
  instance->currentEffector->setIntensity(0.333);
  instance->currentEffector->setFalloff(0.5);
  add("NullA");
  instance->currentEffector->setIntensity(-0.339);
  instance->currentEffector->setFalloff(0.999);
  auto table = readListTable(control("Effectors List"));
  EXPECT_EQ(table.columns, (Row{"effector object", "intensity", "falloff"}));
  EXPECT_EQ(table.widths, (std::vector<int>{160, 30, 20}));
  EXPECT_EQ(table.rows, (std::vector<Row>{{"NullB", "33", "50"}, {"NullA", "-33", "99"}}));
  // Indexes just past the end: there are two rows and three columns, so row 2 and column 3 do not
  // exist. They give a width of 0 or empty text, and a null instance has its own answers.
  EXPECT_EQ(effectorListColumnWidth(instance, 3), 0);
  EXPECT_STREQ(effectorListCell(instance, 2, 0), "");
  EXPECT_STREQ(effectorListCell(instance, 0, 3), "");
  EXPECT_STREQ(effectorListCell(nullptr, 0, 0), "no data");
  EXPECT_EQ(effectorListCount(nullptr), 0);
}

TEST_F(EffectorsTab, ClickingARowShowsItsEffectorAndARowPastTheEndSelectsNothing) {
  openOnTab();
  add("NullA");
  // Kept across the next addition and compared by address later, so adding an effector must not
  // move the existing ones.
  Effector *first = instance->currentEffector;
  // The value -0.257 has to show as -25, the same cut toward zero as in the list.
  first->setEaseIn(-0.257);
  first->setEaseOut(0.5);
  first->setIntensity(1.25);
  first->setFalloff(0.3);
  add("NullB");
  // Taken after both additions, so a later change in the count could come only from the click.
  int updates = host.instanceUpdates(instance);

  actions.clickRow(control("Effectors List"), 0);
  EXPECT_EQ(instance->currentEffector, first);
  EXPECT_EQ(control("ease in").intValue, -25);
  EXPECT_EQ(control("ease out").intValue, 50);
  EXPECT_EQ(control("intensity").intValue, 125);
  EXPECT_EQ(control("falloff").intValue, 30);
  EXPECT_FALSE(curve().empty());
  EXPECT_EQ(host.instanceUpdates(instance), updates); // a selection changes no result

  for (int row : {2, -1}) {
    // Selects a real row again on each pass; otherwise the second bad row would start with nothing
    // selected and prove little.
    actions.clickRow(control("Effectors List"), 0);
    // The list has rows 0 and 1, so 2 is the first one past the end. The value is set and the
    // callback called by hand to deliver a row that is not there.
    setControlInt(instance->effControls[kEffList], row);
    onEffectorListEvent(instance->effControls[kEffList], instance);
    EXPECT_EQ(instance->currentEffector, nullptr) << row;
    // The list's own mark must be reset to -1 as well, or it would go on pointing at a row that is
    // not selected.
    EXPECT_EQ(control("Effectors List").intValue, -1) << row;
    for (const char *bound : {"intensity", "ease in", "ease out", "falloff"})
      EXPECT_EQ(state(bound), ControlState::ghosted) << bound;
    EXPECT_TRUE(curve().empty()) << row;
  }

  // Reopened, the list marks the effector the sliders show.
  actions.clickRow(control("Effectors List"), 1);
  actions.close();
  open();
  EXPECT_EQ(control("Effectors List").intValue, 1);
  EXPECT_EQ(state("falloff"), ControlState::shown);
}

TEST_F(EffectorsTab, ValueRowsWriteTheRecordAndRunTheCommonTail) {
  openOnTab();
  add("NullA");
  Effector *effector = instance->currentEffector;
  // Baselines for the redraw and update counts, taken after the effector was added.
  int canvasDraws = canvas().redraws;
  int updates = host.instanceUpdates(instance);

  set("ease in", -100);
  EXPECT_EQ(effector->easeIn(), -1.0);
  EXPECT_GT(canvas().redraws, canvasDraws); // redrawn at once
  set("ease out", 35);
  EXPECT_DOUBLE_EQ(effector->easeOut(), 0.35);
  set("falloff", 50);
  EXPECT_DOUBLE_EQ(effector->falloff(), 0.5);
  set("intensity", 180);
  EXPECT_DOUBLE_EQ(effector->intensity(), 1.8);
  set("clipping", 150);
  EXPECT_DOUBLE_EQ(instance->clipping, 1.5);
  set("affect sequence", 0);
  set("affect mixer", 0);
  EXPECT_EQ(instance->affectSequence, 0);
  EXPECT_EQ(instance->affectMixer, 0);
  set("affect mixer", 1);
  EXPECT_EQ(instance->affectMixer, 1);
  // One update for each of the eight set calls above, those for the instance's own values
  // included.
  EXPECT_EQ(host.instanceUpdates(instance), updates + 8);
  // The list must follow the edits too: 1.8 shows as 180 and 0.5 as 50.
  EXPECT_EQ(rows(), (std::vector<Row>{{"NullA", "180", "50"}}));

  // A value past the slider's end (a host may report one) is clamped.
  setControlInt(instance->effControls[kEffEaseOut], 250);
  // 250 would be 2.5 without the clamp; this row ends at 100, although intensity and clipping
  // accept more.
  onValueChanged(instance->effControls[kEffEaseOut], instance);
  EXPECT_EQ(effector->easeOut(), 1.0);

  // Ctrl-click sets the intensity to 0, shift-click to 100.
  actions.hold(IQ_CTRL);
  set("intensity", 150);
  // The key overrides the 150 that was entered, and the control must be rewritten to show the
  // stored value.
  EXPECT_EQ(effector->intensity(), 0.0);
  EXPECT_EQ(control("intensity").intValue, 0);
  actions.hold(IQ_SHIFT);
  set("intensity", 150);
  EXPECT_EQ(effector->intensity(), 1.0);
  // Releases the keys; the held state would otherwise carry over into the calls below.
  actions.hold(0);

  // Without a selection the effector's rows write nothing; the tail still runs.
  instance->currentEffector = nullptr;
  updates = host.instanceUpdates(instance);
  setControlInt(instance->effControls[kEffFalloff], 10);
  onValueChanged(instance->effControls[kEffFalloff], instance);
  // Still the 0.5 set earlier and not 0.1, so the old effector was not written to.
  EXPECT_DOUBLE_EQ(effector->falloff(), 0.5);
  EXPECT_EQ(host.instanceUpdates(instance), updates + 1);
}

// Row of the curve at column x of a 94 x 92 curve area (a 100 x 100 canvas)
// with the decline beginning at column 47, worked out from the ease shapes
// written as plain trigonometry.
struct CurveCase {
  double easeIn, easeOut;
  // The share of the height the curve has dropped at u, from 0 at the top edge to 1 at the bottom.
  std::function<double(double)> weightFallen; // of u in [0, 1]
};

TEST_F(EffectorsTab, FalloffOneHalfDrawsTheTopEdgeThenTheEasedCurve) {
  // Each case blends two shapes as (1 - u) * in(u) + u * out(u), so the ease-in shape rules near
  // the start and the ease-out shape near the end. An ease of 0 is the straight line u. At 1 the
  // shapes are 1 - cos for in and asin for out; at -1 they are acos and sin.
  const CurveCase cases[] = {
      {0, 0, [](double u) { return u; }},
      {1, 0, [](double u) { return (1 - u) * (1 - std::cos(u * pi / 2)) + u * u; }},
      {0, 1, [](double u) { return (1 - u) * u + u * (2 / pi) * std::asin(u); }},
      {-1, -1,
       [](double u) { return (1 - u) * (2 / pi) * std::acos(1 - u) + u * std::sin(u * pi / 2); }},
      {0.5, -0.5,
       [](double u) {
         // A fractional ease mixes its curved shape with the straight line; at one half, both get
         // equal weight.
         double in = 0.5 * (1 - std::cos(u * pi / 2)) + 0.5 * u;
         double out = 0.5 * std::sin(u * pi / 2) + 0.5 * u;
         return (1 - u) * in + u * out;
       }},
  };
  openOnTab();
  add("NullA");
  // The numbers below hold for this size alone: the drawn area is 94 x 92, and half of 94 puts the
  // start of the decline at column 47.
  ASSERT_EQ(canvas().w, 100);
  ASSERT_EQ(canvas().h, 100);
  for (const CurveCase &c : cases) {
    instance->currentEffector->setFalloff(0.5);
    instance->currentEffector->setEaseIn(c.easeIn);
    instance->currentEffector->setEaseOut(c.easeOut);
    redrawCanvas();
    // Columns 0 to 46 stay on the top edge and 47 to 93 decline. The last column has u = 46/47, so
    // the curve stops just short of the bottom edge.
    std::set<std::pair<int, int>> expected;
    for (int x = 0; x <= 46; ++x)
      expected.insert({x, 0});
    for (int x = 47; x <= 93; ++x)
      expected.insert({x, int(c.weightFallen((x - 47) / 47.0) * 92)});
    EXPECT_EQ(curve(), expected) << c.easeIn << " " << c.easeOut;
  }
  // Both shapes 0: the straight line from (47, 0) towards (94, 92).
  instance->currentEffector->setEaseIn(0);
  instance->currentEffector->setEaseOut(0);
  redrawCanvas();
  // At column 70, u is 23/47, and 23 * 92 / 47 is 45.02, cut to row 45.
  EXPECT_TRUE(curve().count({70, 23 * 92 / 47}));
  EXPECT_EQ(panel().strayPixels, 0);
}

TEST_F(EffectorsTab, TheCurveStaysInsideTheCanvasForAnyValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  openOnTab();
  add("NullA");
  Effector *effector = instance->currentEffector;
  // Set directly on the effector, so the slider's clamp does not apply and the drawing code has to
  // cope with infinities, NaN and values far outside the range.
  for (double falloff : {-3.0, -1e300, 0.0, 0.999, 1.0, 1.5, 1e300, inf, -inf, nan})
    for (double ease : {-1.0, 1.0, 5.0, -5.0, nan}) {
      effector->setFalloff(falloff);
      effector->setEaseIn(ease);
      effector->setEaseOut(-ease);
      redrawCanvas();
      std::set<std::pair<int, int>> points = curve();
      // As many distinct points as there are columns: bad values must neither leave gaps nor add
      // pixels.
      EXPECT_EQ(points.size(), 94u) << falloff << " " << ease;
      for (auto [x, y] : points) {
        // Row 92 is allowed here because a curve that has fallen completely lies on the bottom
        // edge.
        EXPECT_TRUE(x >= 0 && x < 94 && y >= 0 && y <= 92) << x << "," << y;
      }
    }
  EXPECT_EQ(panel().strayPixels, 0);
  // A canvas too small for its frame draws nothing.
  canvas().w = 5;
  // Cleared by hand so that curve() sees just what this redraw puts there.
  panel().pixels.clear();
  redrawCanvas();
  EXPECT_TRUE(curve().empty());
}

TEST_F(EffectorsTab, TheCanvasDrawsOnlyOnTheTabWithASelection) {
  open();
  // Appended straight to the list, because the panel is still on another tab and the selection
  // must exist before the switch.
  Effector *effector = instance->effectors->append();
  effector->setItem(reinterpret_cast<LWItemID>(std::uintptr_t(0x10000001)));
  instance->currentEffector = effector;
  redrawCanvas();
  EXPECT_TRUE(curve().empty()); // the "sequence" tab
  // No explicit redraw follows, so switching the tab has to draw the curve by itself, and leaving
  // the tab has to take it away.
  actions.switchTab("effectors");
  EXPECT_EQ(curve().size(), 94u);
  actions.switchTab("mixer");
  EXPECT_TRUE(curve().empty());
  actions.switchTab("effectors");
  instance->currentEffector = nullptr;
  redrawCanvas();
  EXPECT_TRUE(curve().empty());
}

// The selected effector's item is deleted while the panel shows it: the
// selection goes with it and nothing is left marked or editable; deleting
// another's item moves the mark to the selection's new row.
TEST_F(EffectorsTab, DeletingAnEffectorsItemLeavesNoStaleSelection) {
  openOnTab();
  // Gives the rows NullA, NullB, NullA, with the middle one then selected.
  add("NullA");
  add("NullB");
  add("NullA");
  actions.clickRow(control("Effectors List"), 1);
  // Removes rows 0 and 2 together. NullB moves from row 1 to row 0, and the mark has to follow the
  // effector rather than the old row number.
  deleteItem("NullA");
  EXPECT_EQ(rows(), (std::vector<Row>{{"NullB", "100", "0"}}));
  EXPECT_EQ(control("Effectors List").intValue, 0);
  EXPECT_EQ(state("falloff"), ControlState::shown);

  // Now the selected effector itself goes. Its pointer must be cleared, or the sliders and the
  // canvas would read a record that is no longer in the list.
  deleteItem("NullB");
  EXPECT_EQ(instance->currentEffector, nullptr);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(control("Effectors List").intValue, -1);
  for (const char *bound : {"intensity", "ease in", "ease out", "falloff"})
    EXPECT_EQ(state(bound), ControlState::ghosted) << bound;
  EXPECT_TRUE(curve().empty());
  // Goes through the actions, which refuse a ghosted control, unlike a direct call of the
  // callback.
  EXPECT_THROW(set("falloff", 40), simhost::ActionError); // ghosted
}

} // namespace
