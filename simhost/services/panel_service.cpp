#include <cstring>

#include "host.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

PanelModel *model() {
  Host *host = Host::current();
  return host ? &host->panels() : nullptr;
}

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

int open(LWPanelID id, int flags) {
  PanelRecord *panel = live(id);
  if (!panel)
    return 0;
  panel->open = true;
  panel->openFlags = flags;
  model()->note("open " + panel->title + " " + std::to_string(flags));
  return 1;
}

void draw(LWPanelID id, DrMode) {
  if (PanelRecord *panel = live(id)) {
    ++panel->drawCount;
    if (panel->drawHook)
      panel->drawHook(id, panel->userData, DR_REFRESH);
  }
}

void close(LWPanelID id) {
  PanelRecord *panel = live(id);
  if (!panel || !panel->open)
    return;
  panel->open = false;
  model()->note("close " + panel->title);
}

template <typename Hook> Hook *hook(const LWValue *value) {
  return value ? reinterpret_cast<Hook *>(value->ptr) : nullptr;
}

void get(LWPanelID id, pTag tag, LWValue *value) {
  PanelRecord *panel = live(id);
  if (!panel || !value)
    return;
  value->type = LWV_INT;
  switch (tag) {
  case PAN_W:
    value->intv = panel->width;
    break;
  case PAN_H:
    value->intv = panel->height;
    break;
  case PAN_QUALIFIERS:
    value->intv = panel->qualifiers;
    break;
  case PAN_USERDATA:
    value->type = LWV_PTR;
    value->ptr = panel->userData;
    break;
  default:
    value->intv = 0;
  }
}

void set(LWPanelID id, pTag tag, LWValue *value) {
  PanelRecord *panel = live(id);
  if (!panel || !value)
    return;
  switch (tag) {
  case PAN_W:
    panel->width = value->intv;
    break;
  case PAN_H:
    panel->height = value->intv;
    break;
  case PAN_USERDATA:
    panel->userData = value->ptr;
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
    if (value->str)
      panel->title = value->str;
    break;
  default:
    break;
  }
}

LWControl *addControl(LWPanelID id, const char *kind, LWPanControlDesc *desc, const char *label);

void drawRGBPixel(LWPanelID id, int r, int g, int b, int x, int y) {
  if (PanelRecord *panel = live(id))
    panel->pixels.push_back({x, y, r, g, b});
}

void drawRGBBox(LWPanelID id, int r, int g, int b, int x, int y, int w, int h) {
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx)
      drawRGBPixel(id, r, g, b, x + dx, y + dy);
}

void drawPixel(LWPanelID id, int, int x, int y) {
  drawRGBPixel(id, 0, 0, 0, x, y);
}
void drawLine(LWPanelID, int, int, int, int, int) {}
void drawBox(LWPanelID id, int, int x, int y, int w, int h) {
  drawRGBBox(id, 0, 0, 0, x, y, w, h);
}
int textWidth(LWPanelID, const char *text) {
  return text ? int(std::strlen(text)) * 7 : 0;
}
int textHeight(LWPanelID, const char *) {
  return 12;
}
void drawText(LWPanelID, const char *, int, int, int) {}

LWDrawFuncs drawFuncs = {drawPixel,  drawRGBPixel, drawLine,   drawBox,
                         drawRGBBox, textWidth,    textHeight, drawText};

LWPanelFuncs table = {create, destroy, open, draw, close, get, set, addControl, &drawFuncs};

} // namespace

LWControl *addPanelControl(PanelRecord *panel, const char *kind, LWPanControlDesc *desc,
                           const char *label);

namespace {

LWControl *addControl(LWPanelID id, const char *kind, LWPanControlDesc *desc, const char *label) {
  PanelRecord *panel = live(id);
  return panel ? addPanelControl(panel, kind, desc, label) : nullptr;
}

} // namespace

LWPanelFuncs *panelService() {
  return &table;
}

} // namespace simhost
