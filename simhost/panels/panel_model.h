// A headless model of the host's panels: panels, their controls and what was
// done to them. A test, a script or a front end reads and drives the same
// model; nothing here draws to a screen.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/host_services.h"

namespace simhost {

struct PanelRecord;

struct ControlRecord : LWControl {
  PanelRecord *panel = nullptr;
  std::string kind;
  std::string label;
  LWPanControlDesc desc{};
  std::vector<std::string> items; // choice texts copied from the descriptor
  int x = 0, y = 0, w = 0, h = 0;
  DrMode drawMode = DR_RENDER;
  int intValue = 0;
  double floatValue = 0.0;
  std::array<int, 3> intVector{};
  std::array<double, 3> floatVector{};
  std::string text;
  void *pointerValue = nullptr;
  void *userData = nullptr;
  LWCtlEventHook event = nullptr;
  LWCtlDrawHook drawHook = nullptr;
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
  // Pixels plotted into the panel, as (x, y, r, g, b).
  std::vector<std::array<int, 5>> pixels;
};

class PanelModel {
public:
  PanelRecord *create(const std::string &title);
  void destroy(PanelRecord *panel);
  bool isLive(const PanelRecord *panel) const;
  // The user closes the panel: it closes and its close callback runs.
  void userClose(PanelRecord *panel);
  const std::vector<std::unique_ptr<PanelRecord>> &live() const { return panels_; }
  // One line per panel operation ("create <title>", "open <title> 64", ...).
  const std::vector<std::string> &history() const { return history_; }
  void note(const std::string &line) { history_.push_back(line); }

private:
  std::vector<std::unique_ptr<PanelRecord>> panels_;
  std::vector<std::string> history_;
};

} // namespace simhost
