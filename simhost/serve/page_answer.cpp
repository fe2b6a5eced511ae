// What the page needs beyond the panel dump to draw the panels as the host does, and the modal
// dialog the plug-in waits on, described for the page.
#include "serve/page_answer.h"

#include "host.h"
#include "panels/panel_dump.h"
#include "panels/user_actions.h"
#include "scene/channels.h"
#include "scene/envelope.h"
#include "serve/panel_drawing.h"
#include "services/handles.h"

namespace simhost {

namespace {

using nlohmann::json;

void addControlDrawing(json &out, Host &host, const ControlRecord &control) {
  out["labelWidth"] = control.labelWidth();
  if (control.kindId == ControlKind::TextControl)
    out["lines"] = control.items;
  if (isListKind(control))
    out["table"]["widths"] = readListTable(control).widths;
  if (isItemKind(control))
    out["choices"] = itemChoices(host, control);
  Look look = control.traits().look;
  if ((look == Look::Slider || look == Look::MiniSlider) && control.desc.type == LWT_RANGE) {
    out["min"] = control.desc.range.min;
    out["max"] = control.desc.range.max;
  }
}

} // namespace

void addPageDrawing(json &dump, Host &host, const std::set<std::string> &heldDrawings) {
  std::size_t index = 0;
  for (PanelRecord *panel : host.panels().openPanels()) {
    json &out = dump["panels"][index++];
    PanelSize size = shownPanelSize(*panel);
    out["width"] = size.width;
    out["height"] = size.height;
    out["mouse"] = panel->mouseButtonHook != nullptr || panel->mouseMoveHook != nullptr;
    // Walks hidden controls too: position i must be the same control in the dump.
    for (std::size_t i = 0; i < panel->controls.size(); ++i)
      addControlDrawing(out["controls"][i], host, *panel->controls[i]);
    PanelDrawing drawing = encodeDrawing(*panel);
    out["drawing"] = {{"version", drawing.version}};
    // Without runs the page has to draw the ones it holds for this version.
    if (!heldDrawings.count(drawing.version))
      out["drawing"]["runs"] = std::move(drawing.runs);
  }
}

json describeDialog(Host &host, const PanelRecord &panel) {
  json fields = json::array();
  for (const auto &control : panel.controls)
    if (!control->hidden)
      fields.push_back(dumpControl(host, *control));
  return {{"title", panel.title}, {"fields", std::move(fields)}};
}

namespace {

// The curve by its own input, from its first key to its last: a driven key's
// input is the driver's value, not the time.
json curveOverItsKeys(const Envelope &curve) {
  if (curve.keyCount() == 0)
    return nullptr;
  double from = curve.key(0).time;
  double to = curve.key(curve.keyCount() - 1).time;
  json values = json::array();
  for (int i = 0; i < curveSamples; ++i)
    values.push_back(curve.evaluate(from + (to - from) * i / (curveSamples - 1)));
  return {{"from", from}, {"to", to}, {"values", std::move(values)}};
}

} // namespace

json shownEnvelope(Host &host) {
  LWEnvelopeID shown = host.panels().curveEditorEnvelope;
  Channel *channel = shown ? fromEnvelopeHandle(shown) : nullptr;
  if (!channel || !channel->envelope)
    return nullptr;
  const Envelope &curve = *channel->envelope;
  const Scene &scene = host.scene();
  double fps = scene.framesPerSecond > 0 ? scene.framesPerSecond : 30.0;
  json keys = json::array();
  for (std::size_t i = 0; i < curve.keyCount(); ++i)
    keys.push_back({{"frame", curve.key(i).time * fps},
                    {"time", curve.key(i).time},
                    {"value", curve.key(i).value}});
  // One value a frame, or every step-th frame where the range is longer
  // than the page can draw: a scene's range is outside input.
  long long frames = static_cast<long long>(scene.lastFrame) - scene.firstFrame + 1;
  long long step =
      frames > maxEnvelopeSamples ? (frames + maxEnvelopeSamples - 1) / maxEnvelopeSamples : 1;
  json values = json::array();
  for (long long frame = scene.firstFrame; frame <= scene.lastFrame; frame += step)
    values.push_back(curve.evaluate(static_cast<double>(frame) / fps));
  return {{"name", channel->name},
          {"keys", std::move(keys)},
          {"step", step},
          {"values", std::move(values)},
          {"curve", curveOverItsKeys(curve)}};
}

json newestMessagesFirst(Host &host) {
  json out = json::array();
  const auto &all = host.messages().all();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    std::string text = it->line2.empty() ? it->line1 : it->line1 + " " + it->line2;
    out.push_back({{"kind", it->kind}, {"text", text}});
  }
  return out;
}

} // namespace simhost
