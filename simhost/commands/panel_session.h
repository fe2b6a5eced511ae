// An instance's panel opened as the host opens it, with the user-action layer
// ready to drive it: what `kova-host ui` and `kova-host serve` both start from.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/evaluation_log.h"
#include "host.h"
#include "io/scene_file.h"
#include "panels/user_actions.h"
#include "plugin/displacement_server.h"
#include "plugin/frame_loop.h"

namespace simhost {

struct PanelSessionOptions {
  std::string input; // a scene (.json) or an object file
  std::string plugin;
  std::string objectName; // default: the first object that carries the displacement
  // The chosen object's Kova starts as newly applied: its saved state is not loaded.
  bool fresh = false;
  std::string contentDir{}; // LightWave's content directory, for a .lws scene's objects
  // A scene where no object carries Kova opens with Kova newly applied to the
  // chosen object (else the first with points), as the artist adds it in the
  // host; a save writes it into the scene. Otherwise such a scene is refused.
  bool applyWhenNone = false;
};

class PanelSession {
public:
  // Throws std::runtime_error naming the input when the scene cannot be read,
  // no object carries the displacement or the module offers no panel.
  explicit PanelSession(const PanelSessionOptions &options);

  Host &host() { return host_; }
  UserActions &actions() { return *actions_; }
  const SceneFile &scene() const { return scene_; }
  const AppliedDisplacement &applied() const { return *applied_; }
  // Whether Kova was applied because no object of the scene carried it.
  bool appliedToBareScene() const { return appliedToBareScene_; }
  // The frame the user moved to last (the scene's first frame until then).
  int frame() const { return frame_; }
  // The chosen object's points at the current frame, after the displacement:
  // those the last frame move computed, unless forgetPoints() was called since.
  const std::vector<Point> &deformedPoints();
  // An action other than a frame move may change the deformation.
  void forgetPoints() { pointsCurrent_ = false; }
  // Every frame the displacement was evaluated for, in order.
  const EvaluationLog &evaluations() const { return evaluations_; }
  // Opens the instance's panel again, as the host does when the artist asks
  // for the plug-in's options; does nothing while the panel is open.
  void openPanel();
  bool mainPanelOpen();
  // The instance's main panel while it is open, else null.
  const PanelRecord *mainPanel() { return mainPanelOpen() ? mainPanel_ : nullptr; }
  // The instance's saved block now, and a block loaded back as a host
  // reverting the scene does: the instance and its windows go, a new
  // instance loads the block, and its panel opens again on the tab it
  // showed, with the rows it marked, the sheet and the curve it showed
  // where they still exist.
  nlohmann::json savedState() const;
  // How many times the instance's block has been saved (savedState calls).
  long saves() const { return saves_; }
  // Whether the points of the present state have been deformed (and the
  // instance evaluated for them) since the last forgetPoints().
  bool pointsCurrent() const { return pointsCurrent_; }
  void restoreState(const nlohmann::json &state);
  // Who evaluates a frame's points through the session's frame loop (by
  // default the loop itself, in this process).
  using FrameEvaluator = std::function<void(FrameLoop &, int frame, std::vector<Point> &)>;
  void setFrameEvaluator(FrameEvaluator evaluator) { evaluator_ = std::move(evaluator); }
  // Moves the panel to another object of the scene, as the artist opens
  // another object's options in the host: the open panel closes, the
  // object's own panel opens. An object that does not carry Kova gets a
  // newly applied instance when `apply` is set, which the next save writes
  // into the scene. Throws std::invalid_argument naming the object when
  // there is none of that name, it has no points to deform, or it does not
  // carry Kova and `apply` is not set; then nothing has changed.
  void switchTo(const std::string &objectName, bool apply);

private:
  Host host_;
  SceneFile scene_;
  // Ends before the host, destroying its instances while its module is
  // still loaded.
  std::unique_ptr<DisplacementServer> server_;
  AppliedDisplacement *applied_ = nullptr;
  std::unique_ptr<UserActions> actions_;
  void deform(int frame);
  AppliedDisplacement *appliedTo(const Item &object) const;

  PanelRecord *mainPanel_ = nullptr;
  std::unique_ptr<FrameLoop> loop_;
  int frame_ = 0;
  std::vector<Point> points_;
  bool pointsCurrent_ = false;
  EvaluationLog evaluations_;
  FrameEvaluator evaluator_;
  mutable long saves_ = 0;
  bool appliedToBareScene_ = false;
};

} // namespace simhost
