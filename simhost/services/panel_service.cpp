// The panel services: panels and controls the plug-in creates, opens and draws on, served by the
// panel model.
#include <algorithm>
#include <cstring>

#include "host.h"
#include "panels/user_actions.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

PanelModel *model() {
  Host *host = Host::current();
  return host ? &host->panels() : nullptr;
}

// The model is asked about the address before anything is read through it, so a null or no longer
// live handle gives null and the callers do nothing or return a neutral value.
PanelRecord *live(LWPanelID id) {
  auto *panel = reinterpret_cast<PanelRecord *>(id);
  return panel && model() && model()->isLive(panel) ? panel : nullptr;
}

LWPanelID create(const char *title, void *) {
  return model() ? reinterpret_cast<LWPanelID>(model()->create(title ? title : "")) : nullptr;
}

void destroy(LWPanelID id) {
  if (PanelRecord *panel = live(id))
    model()->destroy(panel);
}

// The user fills a modal panel's fields from the queued answer and presses
// OK or Cancel; the panel is closed again when open() returns.
int answerModal(PanelRecord *panel) {
  ModalAnswer answer = model()->answerFor(*panel);
  for (const auto &field : answer.fields) {
    const std::string &label = field.first;
    const auto &text = field.second;
    auto match = std::find_if(panel->controls.begin(), panel->controls.end(),
                              [&](const auto &control) { return control->label == label; });
    // Caught separately for each field: a missing label or a value that cannot be filled in
    // becomes a deferred error, the remaining fields are still filled, and the exception does not
    // leave through the plug-in's call to open.
    try {
      if (match == panel->controls.end())
        throw ActionError("no field \"" + label + "\"");
      fillControl(**match, text);
    } catch (const std::exception &e) {
      model()->deferError("modal panel \"" + panel->title + "\": " + e.what());
    }
  }
  // Cleared directly and not through close, so a modal panel leaves an ok or cancel note in place
  // of a close note.
  panel->open = false;
  model()->note(std::string(answer.ok ? "ok " : "cancel ") + panel->title);
  return answer.ok ? 1 : 0;
}

int open(LWPanelID id, int flags) {
  PanelRecord *panel = live(id);
  if (!panel)
    return 0;
  panel->open = true;
  panel->openFlags = flags;
  panel->openOrder = model()->nextOpenOrder();
  model()->note("open " + panel->title + " " + std::to_string(flags));
  // A blocking panel returns the user's choice, 1 for OK and 0 for Cancel. For other panels 1
  // means only that the panel is now open.
  if (flags & PANF_BLOCKING)
    return answerModal(panel);
  return 1;
}

// A redraw starts from a clean panel: what the plug-in plotted before is gone.
void draw(LWPanelID id, DrMode) {
  if (PanelRecord *panel = live(id)) {
    ++panel->drawCount;
    panel->pixels.clear();
    if (panel->drawHook)
      panel->drawHook(id, panel->userData, DR_REFRESH);
  }
}

void close(LWPanelID id) {
  PanelRecord *panel = live(id);
  // A panel that is already closed gets no second close note.
  if (!panel || !panel->open)
    return;
  panel->open = false;
  model()->note("close " + panel->title);
}

// Panel attributes travel as the void pointer itself: ints through a
// pointer to them, texts, user data and hooks as the pointer.
template <typename Hook> Hook hook(void *value) {
  return reinterpret_cast<Hook>(value);
}

int intOf(const void *value) {
  return value ? *static_cast<const int *>(value) : 0;
}

// Ints are written to the int the pointer gives, user data to the pointer.
void get(LWPanelID id, pTag tag, void *value) {
  PanelRecord *panel = live(id);
  if (!panel || !value)
    return;
  int *number = static_cast<int *>(value);
  switch (tag) {
  case PAN_W:
    *number = panel->width;
    break;
  case PAN_H:
    *number = panel->height;
    break;
  case PAN_QUALIFIERS:
    *number = panel->qualifiers;
    break;
  case PAN_VERSION:
    *number = LWPANELS_API_VERSION;
    break;
  case PAN_USERDATA:
    *static_cast<void **>(value) = panel->userData;
    break;
  // An unknown tag still writes an int, so the caller's variable is not left undefined.
  default:
    *number = 0;
  }
}

// A null value clears a hook or the user data; ints need a pointer.
void set(LWPanelID id, pTag tag, void *value) {
  PanelRecord *panel = live(id);
  if (!panel)
    return;
  switch (tag) {
  case PAN_W:
    // Without this test a null would pass through intOf and set the width to 0.
    if (value)
      panel->width = intOf(value);
    break;
  case PAN_H:
    if (value)
      panel->height = intOf(value);
    break;
  case PAN_USERDATA:
    panel->userData = value;
    break;
  case PAN_USERKEYS:
    panel->keyHook = hook<LWPanKeyHook>(value);
    break;
  case PAN_USERCLOSE:
    panel->closeHook = hook<LWPanHook>(value);
    break;
  case PAN_USERDRAW:
    panel->drawHook = hook<LWPanDrawHook>(value);
    break;
  case PAN_MOUSEBUTTON:
    panel->mouseButtonHook = hook<LWPanMouseHook>(value);
    break;
  case PAN_MOUSEMOVE:
    panel->mouseMoveHook = hook<LWPanMouseHook>(value);
    break;
  case PAN_TITLE:
    // Null keeps the old title, since a string cannot be assigned from a null pointer.
    if (value)
      panel->title = static_cast<const char *>(value);
    break;
  default:
    break;
  }
}

LWControl *addControl(LWPanelID id, const char *kind, LWPanControlDesc *desc, const char *label);

// The right and bottom edges are outside: a clip at x 10 with width 5 accepts 10 to 14. Without a
// clip the whole panel is the area.
bool insideClip(const PanelRecord &panel, int x, int y) {
  int left = panel.clipping ? panel.clip[0] : 0;
  int top = panel.clipping ? panel.clip[1] : 0;
  int width = panel.clipping ? panel.clip[2] : panel.width;
  int height = panel.clipping ? panel.clip[3] : panel.height;
  return x >= left && y >= top && x < left + width && y < top + height;
}

// Bounded so that a plug-in plotting in a loop cannot exhaust memory.
constexpr std::size_t maxPixels = 4u << 20;

void drawRGBPixel(LWPanelID id, int r, int g, int b, int x, int y) {
  PanelRecord *panel = live(id);
  if (!panel)
    return;
  // A pixel outside the area is only counted. Once maxPixels are held, further pixels inside it
  // are dropped without a count.
  if (!insideClip(*panel, x, y))
    ++panel->strayPixels;
  else if (panel->pixels.size() < maxPixels)
    panel->pixels.push_back({x, y, r, g, b});
}

// Only the part inside the clip is visited, however large the box.
void drawRGBBox(LWPanelID id, int r, int g, int b, int x, int y, int w, int h) {
  PanelRecord *panel = live(id);
  if (!panel || w <= 0 || h <= 0)
    return;
  // The box is cut to the same area that insideClip tests. On an unclipped panel 100 wide, a box
  // at x -5 with width 10 visits 0 to 4. The part cut away never reaches drawRGBPixel, so it adds
  // nothing to strayPixels.
  long left = std::max<long>(x, panel->clipping ? panel->clip[0] : 0);
  long top = std::max<long>(y, panel->clipping ? panel->clip[1] : 0);
  long right = std::min<long>(long(x) + w, panel->clipping ? long(panel->clip[0]) + panel->clip[2]
                                                           : long(panel->width));
  long bottom = std::min<long>(long(y) + h, panel->clipping ? long(panel->clip[1]) + panel->clip[3]
                                                            : long(panel->height));
  for (long py = top; py < bottom; ++py)
    for (long px = left; px < right; ++px)
      drawRGBPixel(id, r, g, b, int(px), int(py));
}

// The colour index is ignored and the pixel is recorded as black.
void drawPixel(LWPanelID id, int, int x, int y) {
  drawRGBPixel(id, 0, 0, 0, x, y);
}
void drawLine(LWPanelID, int, int, int, int, int) {}
void drawBox(LWPanelID id, int, int x, int y, int w, int h) {
  drawRGBBox(id, 0, 0, 0, x, y, w, h);
}
int textWidth(LWPanelID, const char *text) {
  return text ? panelTextWidth(text) : 0;
}
void drawBorder(LWPanelID, int, int, int, int, int) {}
void drawText(LWPanelID, const char *, int, int, int) {}

// A fixed display whose text lines are panelLineHeight high.
const LWDisplayMetrics *dispMetrics() {
  static const LWDisplayMetrics metrics = {1920, 1080, 0, 0, 1 << 24, 24, panelLineHeight, 10};
  return &metrics;
}

// Filled by position, so the order here must follow the order of the struct's members.
DrawFuncs drawFuncs = {drawPixel,  drawRGBPixel, drawLine, drawBox,    drawRGBBox,
                       drawBorder, textWidth,    drawText, dispMetrics};

// 0 while the panel is open, -1 once closed: a headless panel never waits.
int handle(LWPanelID id, int) {
  PanelRecord *panel = live(id);
  return panel && panel->open ? 0 : -1;
}

// Declared ahead because the table below needs its address.
LWControl *nextControl(LWPanelID id, LWControlID control);

LWPanelFuncs table = {create, destroy,    open,        handle,     draw,    close,  get,
                      set,    addControl, nextControl, &drawFuncs, nullptr, nullptr};

} // namespace

// Declared between the two unnamed namespaces to give it external linkage; inside one, it would
// name a separate function local to this file.
LWControl *addPanelControl(PanelRecord *panel, const char *kind, LWPanControlDesc *desc,
                           const char *label);

namespace {

LWControl *addControl(LWPanelID id, const char *kind, LWPanControlDesc *desc, const char *label) {
  PanelRecord *panel = live(id);
  return panel ? addPanelControl(panel, kind, desc, label) : nullptr;
}

LWControl *nextControl(LWPanelID id, LWControlID control) {
  PanelRecord *panel = live(id);
  if (!panel)
    return nullptr;
  auto &controls = panel->controls;
  // A null control asks for the first one, which is how a walk over the controls begins.
  if (!control)
    return controls.empty() ? nullptr : controls.front().get();
  // Stops before the last control, which has no successor: with three controls, i takes 0 and 1.
  // Writing i + 1 also keeps an empty list from wrapping below zero. The last control and one not
  // on this panel both give null, which ends the walk.
  for (std::size_t i = 0; i + 1 < controls.size(); ++i)
    if (static_cast<LWControl *>(controls[i].get()) == control)
      return controls[i + 1].get();
  return nullptr;
}

} // namespace

LWPanelFuncs *panelService() {
  return &table;
}

} // namespace simhost
