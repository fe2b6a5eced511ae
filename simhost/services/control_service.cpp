// Controls of the headless panels: each keeps its value, geometry, state and
// callbacks so that tests and front ends can read and drive them.
#include <cstring>

#include "host.h"

namespace simhost {

namespace {

ControlRecord *self(LWControl *control) {
  return static_cast<ControlRecord *>(control);
}

void draw(LWControl *control, DrMode mode) {
  if (!control)
    return;
  ControlRecord *c = self(control);
  if (mode != DR_REFRESH)
    c->drawMode = mode;
  if (c->drawHook)
    c->drawHook(control, c->userData, mode);
}

void getValue(ControlRecord *c, LWValue *value) {
  value->type = LWV_INT;
  value->intv = c->intValue;
  value->fltv = c->floatValue;
  for (int i = 0; i < 3; ++i) {
    value->ivec[i] = c->intVector[std::size_t(i)];
    value->fvec[i] = c->floatVector[std::size_t(i)];
  }
  value->ptr = c->pointerValue;
  if (value->str && value->bufLen > 0) {
    std::strncpy(value->str, c->text.c_str(), std::size_t(value->bufLen - 1));
    value->str[value->bufLen - 1] = '\0';
  }
}

void get(LWControl *control, cTag tag, LWValue *value) {
  if (!control || !value)
    return;
  ControlRecord *c = self(control);
  value->type = LWV_INT;
  switch (tag) {
  case CTL_VALUE:
    getValue(c, value);
    break;
  case CTL_X:
  case CTL_HOTX:
    value->intv = c->x;
    break;
  case CTL_Y:
  case CTL_HOTY:
    value->intv = c->y;
    break;
  case CTL_W:
  case CTL_HOTW:
    value->intv = c->w;
    break;
  case CTL_H:
  case CTL_HOTH:
    value->intv = c->h;
    break;
  case CTL_LABELWIDTH:
    value->intv = int(c->label.size()) * 7;
    break;
  case CTL_USERDATA:
    value->type = LWV_PTR;
    value->ptr = c->userData;
    break;
  case CTL_PANEL:
    value->type = LWV_PTR;
    value->ptr = c->panel;
    break;
  default:
    value->intv = 0;
  }
}

void setValue(ControlRecord *c, const LWValue *value) {
  switch (value->type) {
  case LWV_FLOAT:
    c->floatValue = value->fltv;
    c->intValue = int(value->fltv);
    break;
  case LWV_IVEC:
    for (int i = 0; i < 3; ++i)
      c->intVector[std::size_t(i)] = value->ivec[i];
    break;
  case LWV_FVEC:
    for (int i = 0; i < 3; ++i)
      c->floatVector[std::size_t(i)] = value->fvec[i];
    break;
  case LWV_STR:
    c->text = value->str ? value->str : "";
    break;
  case LWV_PTR:
    c->pointerValue = value->ptr;
    break;
  default:
    c->intValue = value->intv;
    c->floatValue = value->intv;
  }
}

void set(LWControl *control, cTag tag, LWValue *value) {
  if (!control || !value)
    return;
  ControlRecord *c = self(control);
  switch (tag) {
  case CTL_VALUE:
    setValue(c, value);
    break;
  case CTL_X:
    c->x = value->intv;
    break;
  case CTL_Y:
    c->y = value->intv;
    break;
  case CTL_W:
    c->w = value->intv;
    break;
  case CTL_H:
    c->h = value->intv;
    break;
  case CTL_USERDATA:
    c->userData = value->ptr;
    break;
  case CTL_USEREVENT:
    c->event = reinterpret_cast<LWCtlEventHook *>(value->ptr);
    break;
  case CTL_USERDRAW:
    c->drawHook = reinterpret_cast<LWCtlDrawHook *>(value->ptr);
    break;
  default:
    break;
  }
}

void copyItems(ControlRecord *c, const LWPanControlDesc *desc) {
  if (!desc || !desc->items)
    return;
  for (const char *const *item = desc->items; *item && c->items.size() < 10000; ++item)
    c->items.emplace_back(*item);
}

} // namespace

LWControl *addPanelControl(PanelRecord *panel, const char *kind, LWPanControlDesc *desc,
                           const char *label) {
  auto control = std::make_unique<ControlRecord>();
  control->priv = control.get();
  control->LWControl::draw = simhost::draw;
  control->LWControl::get = simhost::get;
  control->LWControl::set = simhost::set;
  control->panel = panel;
  control->kind = kind ? kind : "";
  control->label = label ? label : "";
  if (desc)
    control->desc = *desc;
  copyItems(control.get(), desc);
  control->w = desc && desc->width > 0 ? desc->width : 100;
  control->h = desc && desc->height > 0 ? desc->height : 20;
  panel->controls.push_back(std::move(control));
  return panel->controls.back().get();
}

} // namespace simhost
