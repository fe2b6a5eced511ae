// A headless model of the host's panels: panels, their controls and what was
// done to them. A test, a script or a front end reads and drives the same
// model; panel_image draws it.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/host_services.h"
#include "panels/control_kind.h"

namespace simhost {

struct PanelRecord;

enum class ControlState { shown, hidden, ghosted };

struct ControlRecord : LWControl {
  PanelRecord *panel = nullptr;
  // The plug-in's name for the kind, as it passed it (messages and the dump show it), and the
  // kind it names.
  std::string kind;
  ControlKind kindId = ControlKind::Unknown;
  const KindTraits &traits() const { return traitsOf(kindId); }
  std::string label;
  LWPanControlDesc desc{};
  // Choice texts and text lines as they were at creation; choiceItems()
  // reads the live ones while the panel is open.
  std::vector<std::string> items;
  int x = 0, y = 0, w = 0, h = 0;
  // Erased (hidden) and ghosted are kept apart: ghosting a control of a
  // hidden tab leaves it hidden until the tab is drawn again.
  bool hidden = false;
  bool ghosted = false;
  int redraws = 0;
  int intValue = 0;
  // A list's rows marked by the user's clicks (Ctrl toggles, Shift spans);
  // a value set by the plug-in marks its row alone.
  std::vector<int> selectedRows;
  double floatValue = 0.0;
  std::array<int, 3> intVector{};
  std::array<double, 3> floatVector{};
  std::string text;
  void *pointerValue = nullptr;
  void *userData = nullptr;
  LWCtlEventHook event = nullptr;
  LWCtlDrawHook drawHook = nullptr;

  ControlState state() const;
  int labelWidth() const;
};

// The plug-in's own drawing into a panel, in panel coordinates.
struct PanelPixel {
  int x, y, r, g, b;
};

struct PanelRecord {
  std::string title;
  int openFlags = 0;
  bool open = false;
  int width = 0, height = 0;
  int qualifiers = 0;
  int drawCount = 0;
  void *userData = nullptr;
  LWPanKeyHook keyHook = nullptr;
  LWPanHook closeHook = nullptr;
  LWPanDrawHook drawHook = nullptr;
  LWPanMouseHook mouseButtonHook = nullptr;
  LWPanMouseHook mouseMoveHook = nullptr;
  std::vector<std::unique_ptr<ControlRecord>> controls;
  // Plotted since the last redraw of the panel, kept within the clip
  // rectangle (x, y, w, h): the panel, or a canvas while it draws itself.
  std::vector<PanelPixel> pixels;
  std::array<int, 4> clip{0, 0, 0, 0};
  bool clipping = false;
  // Pixels the plug-in plotted outside the clip rectangle (dropped): a real
  // host may draw them over other controls.
  int strayPixels = 0;
  int openOrder = 0;
};

// The user's answer to the next modal panel: OK or Cancel, with the values
// typed into its fields by label.
struct ModalAnswer {
  bool ok = false;
  std::vector<std::pair<std::string, std::string>> fields;
};

class PanelModel {
public:
  PanelRecord *create(const std::string &title);
  void destroy(PanelRecord *panel);
  bool isLive(const PanelRecord *panel) const;
  // The user closes the panel: it closes and its close callback runs.
  void userClose(PanelRecord *panel);
  const std::vector<std::unique_ptr<PanelRecord>> &live() const { return panels_; }
  // Open panels in the order they were created.
  std::vector<PanelRecord *> openPanels() const;
  // The panel opened last that is still open, or null.
  PanelRecord *newestOpen() const;
  int nextOpenOrder() { return ++openCounter_; }
  // One line per panel operation ("create <title>", "open <title> 64", ...), the latest
  // kHistoryLines at least: a long `serve` session must not keep every operation it ever made.
  static constexpr std::size_t kHistoryLines = 50000;
  const std::vector<std::string> &history() const { return history_; }
  void note(const std::string &line);

  void queueAnswer(ModalAnswer answer) { answers_.push_back(std::move(answer)); }
  // The queued answer for a modal panel; a Cancel when none was given.
  ModalAnswer takeAnswer();
  // The queued answer for that panel; without one, the answerer's (a person
  // asked while the plug-in waits); a Cancel when there is neither.
  ModalAnswer answerFor(const PanelRecord &panel);
  using ModalAnswerer = std::function<ModalAnswer(const PanelRecord &)>;
  void setModalAnswerer(ModalAnswerer answerer) { answerer_ = std::move(answerer); }
  std::size_t pendingAnswers() const { return answers_.size(); }
  // A fault met inside a host call (where it cannot be thrown through the
  // plug-in), reported by the user action that caused it.
  void deferError(const std::string &message) {
    if (deferredError_.empty())
      deferredError_ = message;
  }
  std::string takeDeferredError() { return std::exchange(deferredError_, std::string()); }
  // The envelope the host's curve editor shows, or null.
  LWEnvelopeID curveEditorEnvelope = nullptr;

private:
  std::vector<std::unique_ptr<PanelRecord>> panels_;
  std::vector<std::string> history_;
  std::deque<ModalAnswer> answers_;
  ModalAnswerer answerer_;
  int openCounter_ = 0;
  std::string deferredError_;
};

// The size a panel is shown at: its own width and height, grown to hold its
// visible controls (a panel given no size gets the size its controls need).
struct PanelSize {
  int width = 0;
  int height = 0;
};
PanelSize shownPanelSize(const PanelRecord &panel);

// Width in pixels of a text in the panels' font.
int panelTextWidth(const std::string &text);
// Height of a line of text.
constexpr int panelLineHeight = 13;

// The items a choice control offers now: read through the descriptor while
// its panel is open, so names added after creation appear.
std::vector<std::string> choiceItems(const ControlRecord &control);
bool isChoiceKind(const ControlRecord &control);
bool isListKind(const ControlRecord &control);

// A list control's table as the user sees it, read through its callbacks.
struct ListTable {
  std::vector<std::string> columns;
  std::vector<int> widths;
  std::vector<std::vector<std::string>> rows;
};
ListTable readListTable(const ControlRecord &control);

} // namespace simhost
