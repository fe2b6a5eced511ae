// The sheet as the user sees and works it: canvas sizes by range, the
// range fields, the bars of slot values in their colours, key marks,
// sequence bars, selection by click, value change by right-button drag, and
// ranges and values far out of bounds.
#include <climits>
#include <cmath>

#include "model/slot_envelopes.h"
#include "mixer_ui/mixer_block.h"
#include "model/morph_group.h"
#include "panel/panel_controls.h"
#include "panel/whole_number.h"
#include "sheet_fixture.h"

namespace {

// A saved range and what the sheet should make of it. The width is the shown length times the
// zoom, in pixels per frame. The cases fit the smallest power of two that reaches 200 pixels: ten
// frames need 32, as 16 would give only 160.
struct RangeCase {
  int start, end;
  int width, zoom, shownStart, shownEnd;
};

TEST_F(SheetTest, CanvasWidthAndZoomFollowTheRange) {
  // The limit cases also cover ranges whose length does not fit an int. The start is pinned first
  // and the length settled after it, so INT_MAX..INT_MIN becomes 100 frames from kSheetFrameLimit
  // and its end lies past that limit.
  const RangeCase cases[] = {
      {0, 200, 200, 1, 0, 200},
      {0, 50, 200, 4, 0, 50},
      {0, 150, 300, 2, 0, 150},
      {0, 250, 250, 1, 0, 250},
      {-10, 0, 320, 32, -10, 0},
      // Reversed or empty: 100 frames from the start.
      {300, 200, 200, 2, 300, 400},
      {7, 7, 200, 2, 7, 107},
      // Wider than the canvas shows: cut to the widest range from the start.
      {-100000, 100000, kSheetMaxFrames, 1, -100000, -100000 + kSheetMaxFrames},
      {INT_MIN, INT_MAX, kSheetMaxFrames, 1, -kSheetFrameLimit,
       -kSheetFrameLimit + kSheetMaxFrames},
      {INT_MAX, INT_MIN, 200, 2, kSheetFrameLimit, kSheetFrameLimit + 100},
  };
  for (const RangeCase &c : cases) {
    instance->sheetStartFrame = c.start;
    instance->sheetEndFrame = c.end;
    // Has to run before the zoom is read, because this call also sets sheetZoom.
    EXPECT_EQ(sheetCanvasWidth(instance), c.width) << c.start << ".." << c.end;
    EXPECT_EQ(instance->sheetZoom, c.zoom) << c.start << ".." << c.end;
    EXPECT_EQ(shownSheetRange(instance).start, c.shownStart);
    EXPECT_EQ(shownSheetRange(instance).end, c.shownEnd);
    // What is drawn is bounded, not what the scene saves.
    EXPECT_EQ(instance->sheetStartFrame, c.start);
    EXPECT_EQ(instance->sheetEndFrame, c.end);
  }
}

// A scene's range wider than the canvas shows is drawn cut and saved as it
// was, also after the sheet was opened, drawn and closed.
TEST_F(SheetTest, OpeningTheSheetLeavesTheSavedRangeAlone) {
  instance->sheetStartFrame = 0;
  instance->sheetEndFrame = 10000;
  openSheet();
  EXPECT_EQ(sheetPanel()->width, kSheetMaxFrames + 6);
  // The field holds the saved end, not the cut one that the canvas is drawn to.
  EXPECT_EQ(control("kind:NumControl#2").intValue, 10000);
  redraw();
  actions.focus("kovaSheet");
  actions.close();
  EXPECT_EQ(instance->sheetStartFrame, 0);
  EXPECT_EQ(instance->sheetEndFrame, 10000);
  EXPECT_EQ(sheetPanel(), nullptr);
}

TEST_F(SheetTest, OpensSizedToTheCanvasWithTheRangeFieldsUnderIt) {
  openSheet();
  ASSERT_TRUE(sheetPanel());
  EXPECT_EQ(sheetPanel()->title, "kovaSheet");
  EXPECT_EQ(sheetPanel()->openFlags, 0xC0);
  // 200 frames at one pixel each, plus 6 pixels of border. The height likewise adds 35 to the
  // canvas's 80, which leaves room for the fields that start at y 85.
  EXPECT_EQ(sheetPanel()->width, 206);
  EXPECT_EQ(sheetPanel()->height, 80 + 35);
  EXPECT_EQ(control("kind:NumControl#1").intValue, 0);
  EXPECT_EQ(control("kind:NumControl#2").intValue, 200);
  EXPECT_EQ(control("kind:NumControl#1").x, 4);
  EXPECT_EQ(control("kind:NumControl#1").y, 85);
  EXPECT_EQ(control("kind:NumControl#2").x, 140);
  EXPECT_EQ(sheetPanel()->strayPixels, 0);
  EXPECT_EQ(at(100, 50), background);
}

// A slot row takes 15 pixels and a key row 10, and the taller list decides. Three slots and two
// keys give max(45, 20) = 45; with five keys it is max(45, 50) = 50. The 80 is for two empty lists
// and is no minimum.
TEST_F(SheetTest, HeightComesFromBothListsWhateverTheTab) {
  EXPECT_EQ(sheetCanvasHeight(instance), 80);
  for (int i = 0; i < 3; ++i)
    addSlot("up", 1.0);
  addKey(0);
  addKey(10);
  for (const char *tab : {"sequence", "mixer", "common"}) {
    actions.switchTab(tab);
    EXPECT_EQ(sheetCanvasHeight(instance), 45) << tab;
  }
  for (int i = 0; i < 3; ++i)
    addKey(20 + i);
  EXPECT_EQ(sheetCanvasHeight(instance), 50);
}

// An unnamed instance gets the bare title. Tests that focus the sheet as "kovaSheet" therefore
// depend on the name being unset.
TEST_F(SheetTest, TitleCarriesTheInstanceName) {
  EXPECT_EQ(sheetTitle(instance).c_str(), std::string("kovaSheet"));
  instance->name = "face";
  EXPECT_EQ(sheetTitle(instance).c_str(), std::string("kovaSheet-face"));
  openSheet();
  EXPECT_EQ(sheetPanel()->title, "kovaSheet-face");
}

TEST_F(SheetTest, ButtonWhileOpenChangesNothingAndClosingForgetsThePanel) {
  openSheet();
  LWPanelID first = instance->sheetPanel;
  int draws = sheetPanel()->drawCount;
  openSheet();
  EXPECT_EQ(instance->sheetPanel, first);
  // An equal draw count shows that the second press did not even redraw.
  EXPECT_EQ(sheetPanel()->drawCount, draws);
  EXPECT_EQ(host.panels().openPanels().size(), 2u);

  actions.focus("kovaSheet");
  actions.close();
  EXPECT_EQ(instance->sheetPanel, nullptr);
  redraw(); // ignored while closed
  openSheet();
  ASSERT_TRUE(sheetPanel());
  // The main panel and the new sheet; a closed sheet still kept would make it three.
  EXPECT_EQ(host.panels().live().size(), 2u) << "the closed sheet is destroyed at the next opening";
}

// A range set beforehand, the number typed into one of its two fields, and the range that should
// then be saved.
struct FieldCase {
  int start, end;
  int field; // 1 start, 2 end
  int typed;
  int wantStart, wantEnd;
};

TEST_F(SheetTest, RangeFieldsKeepTheRangeInOrder) {
  // The typed end wins and the other one gives way: by 100 frames if the range is empty or
  // reversed, or to kSheetMaxFrames away if it is too wide. Unlike a range that is merely drawn,
  // the result is saved. An end typed as INT_MIN is pinned to the lower limit, and as the start
  // cannot go below that, the range runs 100 frames up from it.
  const FieldCase cases[] = {
      {0, 200, 1, 300, 300, 400},
      {0, 200, 2, 0, -100, 0},
      {50, 200, 2, 50, -50, 50},
      {0, 200, 1, 20, 20, 200},
      {0, 200, 2, 100000, 100000 - kSheetMaxFrames, 100000},
      {0, 200, 1, -100000, -100000, -100000 + kSheetMaxFrames},
      {0, 200, 1, INT_MAX, kSheetFrameLimit, kSheetFrameLimit + 100},
      {0, 200, 2, INT_MIN, -kSheetFrameLimit, -kSheetFrameLimit + 100},
  };
  openSheet();
  for (const FieldCase &c : cases) {
    // Set behind the fields' back, so the handler has to take the untouched end from the instance.
    // The fourth case expects 200 although the case before left the end field at 50.
    instance->sheetStartFrame = c.start;
    instance->sheetEndFrame = c.end;
    int updates = host.instanceUpdates(instance);
    actions.setNumber(control(c.field == 1 ? "kind:NumControl#1" : "kind:NumControl#2"), c.typed);
    EXPECT_EQ(instance->sheetStartFrame, c.wantStart) << c.field << " " << c.typed;
    EXPECT_EQ(instance->sheetEndFrame, c.wantEnd) << c.field << " " << c.typed;
    EXPECT_EQ(control("kind:NumControl#1").intValue, c.wantStart);
    EXPECT_EQ(control("kind:NumControl#2").intValue, c.wantEnd);
    EXPECT_EQ(host.instanceUpdates(instance), updates) << "the range is only the sheet's";
    EXPECT_EQ(sheetPanel()->strayPixels, 0);
  }
}

// Rows are 15 pixels apart from y 4; frame 2 of the range 0..200 is column 6.
TEST_F(SheetTest, SlotBarsShowTheValueInTheRowOrOverRangeColour) {
  // A value of 1 is ten pixels high, so 1.5 would be fifteen and is cut at thirteen. Values above
  // 1 or below 0 take the over-range colour.
  addSlot("full", 1.0);
  addSlot("over", 1.5);
  addSlot("under", -0.2);
  addSlot("none", 0.0);
  actions.switchTab("mixer");
  openSheet();
  // Lies between the grid lines at columns 4 and 14, which would otherwise hide the background.
  const int x = 6;
  // Row 0, top 4, baseline 14: ten pixels of bar above it.
  EXPECT_EQ(run(x, 4, 13, keyframesRow), 10);
  EXPECT_EQ(at(x, 3), background);
  EXPECT_EQ(at(x, 14), black);
  // Row 1, top 19, baseline 29: cut at 13 pixels.
  EXPECT_EQ(run(x, 15, 28, overRange), 13);
  EXPECT_EQ(at(x, 15), background);
  // Row 2, baseline 44: two pixels from the baseline down, the baseline on top.
  EXPECT_EQ(at(x, 44), black);
  EXPECT_EQ(at(x, 45), overRange);
  EXPECT_EQ(at(x, 46), background);
  // Row 3: no bar.
  EXPECT_EQ(run(x, 49, 58, background), 10);
  EXPECT_EQ(at(x, 59), black);
}

TEST_F(SheetTest, RowColoursFollowModeGroupAndTheCurrentSlot) {
  addSlot("up", 0.5);
  addSlot("up", 0.5, SlotSource::DrivenKey);
  addSlot("G:pair", 0.5, SlotSource::DrivenKey);
  MixerSlot *current = addSlot("up", 0.5);
  instance->currentSlot = current;
  actions.switchTab("mixer");
  openSheet();
  const int x = 6;
  EXPECT_EQ(at(x, 13), keyframesRow);
  EXPECT_EQ(at(x, 28), drivenRow);
  EXPECT_EQ(at(x, 43), groupRow);
  EXPECT_EQ(at(x, 58), (Rgb{86, 104, 172}));
  EXPECT_EQ(at(x, 59), (Rgb{200, 200, 200}));
  EXPECT_EQ(at(x, 44), black);
}

TEST_F(SheetTest, BarsOfValuesFarOutOfRangeStayInTheirRowsAndTheCanvas) {
  addSlot("up", 1e12);
  addSlot("up", -1e12);
  // Far beyond any integer type, so the height has to be limited while it is still a double;
  // converting it first would be undefined.
  addSlot("up", 1e300);
  actions.switchTab("mixer");
  openSheet();
  const int x = 6;
  // Row 0: 13 pixels from y 1, cut at the canvas top (y 3).
  EXPECT_EQ(run(x, 0, 13, overRange), 11);
  // Row 1 (baseline 29): two pixels down from the baseline, which covers the first.
  EXPECT_EQ(at(x, 29), black);
  EXPECT_EQ(at(x, 30), overRange);
  // Row 2 (top 34): 13 pixels from y 31, clear of row 1's bar.
  EXPECT_EQ(run(x, 31, 43, overRange), 13);
  EXPECT_EQ(at(x, 44), black);
  EXPECT_EQ(sheetPanel()->strayPixels, 0);
  // Goes through every recorded pixel rather than image(), so one that was painted over later is
  // checked too.
  for (const auto &p : sheetPanel()->pixels) {
    EXPECT_GE(p.x, 3);
    EXPECT_LT(p.x, 3 + 200 + 2);
    EXPECT_GE(p.y, 3);
    EXPECT_LT(p.y, 3 + 45 + 6);
  }
}

// Values dragged or loaded far out of range show pinned percentages.
TEST_F(SheetTest, PercentShownSaturatesInsteadOfOverflowing) {
  const struct {
    double value;
    int percent;
  } cases[] = {{1.5, 150},       {-0.2, -20},      {0.29, 29},       {1e12, INT_MAX},
               {-1e12, INT_MIN}, {1e300, INT_MAX}, {std::nan(""), 0}};
  for (const auto &c : cases)
    EXPECT_EQ(percentOf(c.value), c.percent) << c.value;
  addSlot("up", 1e12);
  EXPECT_STREQ(slotTableText(instance->slots, 0, 1), "2147483647");
}

// A whole percentage a rounding error away shows as that number, whether the fraction was kept as
// a double or saved as a float; a real fraction of a percent is truncated toward zero.
TEST(PercentShown, WholeNumbersShowAsTypedAndFractionsAreTruncated) {
  const struct {
    double value;
    int percent;
  } cases[] = {{29 / 100.0, 29},  {57 / 100.0, 57},    {-58 / 100.0, -58},   {float(0.70), 70},
               {float(0.29), 29}, {float(-0.58), -58}, {float(12.34), 1234}, {0.286, 28},
               {-0.286, -28},     {0.2899, 28},        {0.2899999, 28},      {float(0.0001), 0},
               {0.0, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(percentOf(c.value), c.percent) << c.value;
}

TEST_F(SheetTest, GridEveryTenFramesAndTheCurrentFrameInWhite) {
  instance->sheetEndFrame = 100; // zoom 2
  // Truncated to frame 25, which at zoom 2 is column 4 + 25 * 2 = 54. The line is one pixel wide
  // although the frame takes two. Grid lines are ten frames apart, hence 20 pixels.
  instance->currentFrame = 25.7;
  actions.switchTab("effectors");
  openSheet();
  EXPECT_EQ(at(4, 40), (Rgb{100, 100, 100}));
  EXPECT_EQ(at(24, 40), (Rgb{100, 100, 100}));
  EXPECT_EQ(at(44, 40), (Rgb{100, 100, 100}));
  EXPECT_EQ(at(25, 40), background);
  EXPECT_EQ(at(4 + 25 * 2, 40), white);
  EXPECT_EQ(at(4 + 25 * 2 + 1, 40), background);
}

TEST_F(SheetTest, CurrentFrameOutsideTheRangeIsNotDrawnOutsideTheCanvas) {
  // Does not fit an int, so it has to be checked against the range before it is converted.
  instance->currentFrame = 1e12;
  openSheet();
  instance->currentFrame = -1e12;
  redraw();
  EXPECT_EQ(sheetPanel()->strayPixels, 0);
  // Column 4 is the first frame of the range, where a current frame clamped to the range instead
  // of left out would show.
  EXPECT_EQ(run(4, 4, 80, white), 0);
}

TEST_F(SheetTest, SequenceBarsRunToTheNextKeyAndTheLastToTheEnd) {
  addKey(10);
  // The fraction is dropped: the second bar starts at frame 30, and the first one ends a column
  // before it.
  MorphKey *second = addKey(30.6);
  instance->currentKey = second;
  actions.switchTab("sequence");
  openSheet();
  // First key: columns 14 .. 33 (20 frames), rows 4 .. 13.
  EXPECT_EQ(at(13, 8), background);
  // Column 14 is also the grid line of frame 10, so the bar's colour is read one column further
  // in.
  EXPECT_EQ(at(15, 8), keyBar);
  EXPECT_EQ(at(33, 13), keyBar);
  EXPECT_EQ(at(34, 8), (Rgb{100, 100, 100})) << "the grid line at frame 30";
  EXPECT_EQ(at(35, 8), background);
  // Second, current key: from frame 30 to the range's end, rows 14 .. 23.
  EXPECT_EQ(at(35, 14), (Rgb{172, 60, 20}));
  // Column 203 is 4 + 199, the last frame before the range's end at 200. The current key's bar has
  // its colour doubled, as slots do.
  EXPECT_EQ(at(203, 23), (Rgb{172, 60, 20}));
  EXPECT_EQ(at(33, 18), background);
  EXPECT_EQ(sheetPanel()->strayPixels, 0);
}

class SheetEnvelopes : public SheetTest, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    host.scene().framesPerSecond = GetParam();
    SheetTest::SetUp();
  }
  LWEnvelopeID envelopeWithKeys(MixerSlot *slot, SlotSource kind, double value) {
    LWEnvelopeID envelope = makeEnvelope(instance, kind, slot->morphName());
    slot->setEnvelope(envelope, kind);
    g_host.envelopeFuncs->createKey(envelope, 1.0, value);
    g_host.envelopeFuncs->createKey(envelope, 2.0, value);
    return envelope;
  }
};

// Keys one and two seconds in mark frames fps and 2 fps, whole frames
// truncated; the bars read the envelope of the slot's mode, not its value.
TEST_P(SheetEnvelopes, BarsReadTheModesEnvelopeAndMarksSitAtItsKeys) {
  MixerSlot *keyed = addSlot("up", 0.0);
  envelopeWithKeys(keyed, SlotSource::Keyframes, 0.8);
  MixerSlot *driven = addSlot("up", 0.0, SlotSource::DrivenKey);
  envelopeWithKeys(driven, SlotSource::Keyframes, 0.3);
  envelopeWithKeys(driven, SlotSource::DrivenKey, 0.6);
  actions.switchTab("mixer");
  openSheet();
  EXPECT_EQ(run(100, 4, 13, keyframesRow), 8);
  EXPECT_EQ(run(100, 19, 28, drivenRow), 6);
  int oneSecond = int(GetParam());
  int twoSeconds = int(GetParam() * 2.0);
  for (int frame : {oneSecond, twoSeconds}) {
    int x = 4 + frame;
    EXPECT_EQ(run(x, 13, 15, keyMark), 3) << "fps " << GetParam() << " frame " << frame;
    EXPECT_EQ(run(x, 28, 30, keyMark), 0) << "a driven slot without a driver has no marks";
  }
  EXPECT_EQ(run(4 + oneSecond + 1, 13, 15, keyMark), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SheetEnvelopes,
                         ::testing::Values(24.0, 25.0, 29.97, 30.0, 60.0));

TEST_F(SheetTest, LeftClickSelectsTheSlotOfTheRowAlone) {
  MixerSlot *first = addSlot("up", 1.0);
  MixerSlot *second = addSlot("up", 1.0);
  actions.switchTab("mixer");
  // Marks both slots first, so the count of one below shows that a click on the sheet replaces the
  // marks instead of adding to them.
  actions.hold(IQ_CTRL);
  actions.clickRow(control("Morph Mixer List"), 0);
  actions.clickRow(control("Morph Mixer List"), 1);
  actions.hold(0);
  openSheet();
  const struct {
    int y;
    MixerSlot *slot;
    int listValue;
  } clicks[] = {{0, first, 0}, {18, first, 0}, {19, second, 1}, {33, second, 1}, {34, nullptr, -1}};
  for (const auto &c : clicks) {
    click(50, c.y);
    EXPECT_EQ(instance->currentSlot, c.slot) << "y " << c.y;
    EXPECT_EQ(SelectionNode::count(instance->slotSelection), c.slot ? 1 : 0);
    EXPECT_EQ(controlInt(instance->mixerControls[kMixList]), c.listValue);
  }
}

TEST_F(SheetTest, LeftClickOnTheSequenceTabSelectsTheKeyAndElsewhereNothing) {
  addKey(0);
  MorphKey *second = addKey(10);
  actions.switchTab("sequence");
  openSheet();
  // Key rows are ten pixels high from y 4, so 14 is the first pixel of the second key. The click
  // at 30 is below both rows and clears the current key.
  click(50, 14);
  EXPECT_EQ(instance->currentKey, second);
  EXPECT_EQ(instance->dragStartX, 50);
  EXPECT_EQ(instance->dragStartY, 14);
  click(50, 30);
  EXPECT_EQ(instance->currentKey, nullptr);
  actions.focus(panelTitle());
  actions.switchTab("common");
  // Gives the click at y 5 a slot it could hit, so that selecting nothing is due to the tab and
  // not to an empty list.
  addSlot("up", 1.0);
  actions.focus("kovaSheet");
  click(50, 5);
  EXPECT_EQ(instance->currentSlot, nullptr);
  EXPECT_EQ(instance->currentKey, nullptr);
}

TEST_F(SheetTest, RightDragChangesTheValueOnePercentPerPixel) {
  instance->autoKey = 0;
  MixerSlot *slot = addSlot("up", 1.0);
  actions.switchTab("mixer");
  openSheet();
  click(50, 5);
  ASSERT_EQ(instance->currentSlot, slot);
  int updates = host.instanceUpdates(instance);
  rightDrag(100, 150, 5);
  EXPECT_DOUBLE_EQ(slot->value(), 1.5);
  EXPECT_EQ(instance->suspendUpdate, 1);
  EXPECT_GT(host.instanceUpdates(instance), updates);
  EXPECT_EQ(run(6, 3, 13, overRange), 11) << "the sheet shows the new value";
  slot->setValue(0.2);
  rightDrag(100, 70, 5);
  EXPECT_NEAR(slot->value(), -0.1, 1e-12);
  EXPECT_EQ(slot->envelope(SlotSource::Keyframes), nullptr);
}

TEST_F(SheetTest, RightDragWithAutoKeyKeysTheSlotAndOnTheSequenceTabTheKey) {
  MixerSlot *slot = addSlot("up", 0.5);
  MorphKey *key = addKey(0, 0.5);
  actions.switchTab("mixer");
  openSheet();
  click(50, 5);
  rightDrag(0, 25, 5);
  EXPECT_DOUBLE_EQ(slot->value(), 0.75);
  ASSERT_TRUE(slot->envelope(SlotSource::Keyframes));
  EXPECT_DOUBLE_EQ(g_host.envelopeFuncs->evaluate(slot->envelope(SlotSource::Keyframes), 0.0),
                   0.75);

  actions.focus(panelTitle());
  actions.switchTab("sequence");
  actions.focus("kovaSheet");
  click(50, 5);
  rightDrag(10, 0, 5);
  EXPECT_DOUBLE_EQ(key->value(), 0.4);
  EXPECT_DOUBLE_EQ(slot->value(), 0.75);
}

// The widest range draws one value per frame and slot at most, and nothing
// outside the canvas, however far the range reaches.
TEST_F(SheetTest, HugeRangeDrawsABoundedCanvas) {
  instance->sheetStartFrame = -100000;
  instance->sheetEndFrame = 100000;
  for (int i = 0; i < 3; ++i)
    addSlot("up", 0.5);
  actions.switchTab("mixer");
  openSheet();
  EXPECT_EQ(sheetPanel()->width, kSheetMaxFrames + 6);
  EXPECT_EQ(control("kind:NumControl#2").intValue, 100000) << "the field keeps what is saved";
  EXPECT_EQ(sheetPanel()->strayPixels, 0);
  // Allows three draws per pixel of the canvas, so the work depends on the canvas size and not on
  // the 200000 frames of the saved range.
  EXPECT_LE(sheetPanel()->pixels.size(), std::size_t((kSheetMaxFrames + 2) * (45 + 6) * 3));
}

} // namespace
