// The main panel with the sheet opened by its button: the sheet's pixels
// read back by position, slots and keys added straight into the instance.
#pragma once

#include <array>
#include <map>
#include <utility>

#include "mixer_ui/sheet.h"
#include "panel_fixture.h"

using Rgb = std::array<int, 3>;

class SheetTest : public MainPanelTest {
protected:
  void SetUp() override {
    MainPanelTest::SetUp();
    open();
  }

  simhost::PanelRecord *sheetPanel() {
    // The panel ID is the simulated host's own record, hence the cast. It is null while the sheet
    // is closed.
    return reinterpret_cast<simhost::PanelRecord *>(instance->sheetPanel);
  }
  void openSheet() {
    // The button sits on the main panel, while the sheet may hold the focus from an earlier
    // opening.
    actions.focus(panelTitle());
    actions.press(control("kovaSheet"));
  }
  std::string panelTitle() { return host.panels().openPanels().front()->title; }
  void redraw() { redrawSheet(instance); }

  // The colour last drawn at each pixel of the sheet.
  std::map<std::pair<int, int>, Rgb> image() {
    std::map<std::pair<int, int>, Rgb> pixels;
    // Pixels are taken in drawing order, so a later one replaces an earlier one at the same place.
    for (const auto &p : sheetPanel()->pixels)
      pixels[{p.x, p.y}] = {p.r, p.g, p.b};
    return pixels;
  }
  Rgb at(int x, int y) {
    auto pixels = image();
    auto it = pixels.find({x, y});
    // No real colour has negative parts, so a pixel that was never drawn fails a comparison.
    return it == pixels.end() ? Rgb{-1, -1, -1} : it->second;
  }
  // Pixels of that colour in column x between rows y0 and y1 (inclusive).
  int run(int x, int y0, int y1, const Rgb &colour) {
    auto pixels = image();
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
      auto it = pixels.find({x, y});
      // Counts matches, which need not be adjacent; undrawn pixels count as no match.
      count += it != pixels.end() && it->second == colour;
    }
    return count;
  }

  MixerSlot *addSlot(const char *name, double value, SlotSource mode = SlotSource::Keyframes) {
    MixerSlot *slot = instance->slots->append();
    slot->setMorphName(name);
    slot->setValue(value);
    slot->setMode(mode);
    return slot;
  }
  MorphKey *addKey(double frame, double value = 1.0) {
    MorphKey *key = instance->keys->append();
    key->setMorphName("up");
    key->setFrame(frame);
    key->setValue(value);
    return key;
  }
  void click(int x, int y) {
    actions.mouse(simhost::MouseAction::press, x, y, false);
    actions.mouse(simhost::MouseAction::release, x, y, false);
  }
  void rightDrag(int x0, int x1, int y) {
    actions.mouse(simhost::MouseAction::press, x0, y, true);
    actions.mouse(simhost::MouseAction::move, x1, y, true);
    actions.mouse(simhost::MouseAction::release, x1, y, true);
  }

  static constexpr Rgb background{128, 128, 128};
  static constexpr Rgb keyframesRow{43, 52, 86};
  static constexpr Rgb drivenRow{43, 86, 52};
  static constexpr Rgb groupRow{47, 32, 0};
  static constexpr Rgb overRange{188, 144, 67};
  static constexpr Rgb black{0, 0, 0};
  static constexpr Rgb white{255, 255, 255};
  static constexpr Rgb keyMark{255, 0, 0};
  static constexpr Rgb keyBar{86, 30, 10};
};
