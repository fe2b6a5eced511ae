// Controls of the headless panels: each keeps its value, geometry, state and
// callbacks so that tests and front ends can read and drive them.
#include <cstring>

#include "host.h"

namespace simhost {

namespace {

ControlRecord *self(LWControlID control) {
  return static_cast<ControlRecord *>(static_cast<LWControl *>(control));
}

void draw(LWControlID control, DrMode mode) {
  if (!control)
    return;
  ControlRecord *c = self(control);
  if (mode != DR_REFRESH)
    c->drawMode = mode;
  if (c->drawHook)
    c->drawHook(control, c->userData, mode);
}

// A control's value is read and written in the form the caller's LWValue
// names by its type, as the SDK's macros set it.
void getValue(ControlRecord *c, LWValue *value) {
  switch (value->type) {
  case LWT_STRING:
    if (value->str.buf && value->str.bufLen > 0) {
      std::strncpy(value->str.buf, c->text.c_str(), std::size_t(value->str.bufLen - 1));
      value->str.buf[value->str.bufLen - 1] = '\0';
    }
    break;
  case LWT_FLOAT:
  case LWT_DISTANCE:
    value->flt.value = c->floatValue;
    break;
  case LWT_VINT:
    for (int i = 0; i < 3; ++i)
      value->ivec.val[i] = c->intVector[std::size_t(i)];
    break;
  case LWT_VFLOAT:
  case LWT_VDIST:
    for (int i = 0; i < 3; ++i)
      value->fvec.val[i] = c->floatVector[std::size_t(i)];
    break;
  case LWT_POINTER:
  case LWT_LWITEM:
    value->ptr.ptr = c->pointerValue;
    break;
  default:
    value->intv.value = c->intValue;
  }
}

void get(LWControlID control, cTag tag, LWValue *value) {
  if (!control || !value)
    return;
  ControlRecord *c = self(control);
  switch (tag) {
  case CTL_VALUE:
    getValue(c, value);
    break;
  case CTL_X:
  case CTL_HOTX:
    value->intv.value = c->x;
    break;
  case CTL_Y:
  case CTL_HOTY:
    value->intv.value = c->y;
    break;
  case CTL_W:
  case CTL_HOTW:
    value->intv.value = c->w;
    break;
  case CTL_H:
  case CTL_HOTH:
    value->intv.value = c->h;
    break;
  case CTL_LABELWIDTH:
    value->intv.value = int(c->label.size()) * 7;
    break;
  case CTL_USERDATA:
    value->ptr.ptr = c->userData;
    break;
  case CTL_PANEL:
    value->ptr.ptr = c->panel;
    break;
  default:
    value->intv.value = 0;
  }
}

void setValue(ControlRecord *c, const LWValue *value) {
  switch (value->type) {
  case LWT_FLOAT:
  case LWT_DISTANCE:
    c->floatValue = value->flt.value;
    c->intValue = int(value->flt.value);
    break;
  case LWT_VINT:
    for (int i = 0; i < 3; ++i)
      c->intVector[std::size_t(i)] = value->ivec.val[i];
    break;
  case LWT_VFLOAT:
  case LWT_VDIST:
    for (int i = 0; i < 3; ++i)
      c->floatVector[std::size_t(i)] = value->fvec.val[i];
    break;
  case LWT_STRING:
    c->text = value->str.buf ? value->str.buf : "";
    break;
  case LWT_POINTER:
  case LWT_LWITEM:
    c->pointerValue = value->ptr.ptr;
    break;
  default:
    c->intValue = value->intv.value;
    c->floatValue = value->intv.value;
  }
}

void set(LWControlID control, cTag tag, LWValue *value) {
  if (!control || !value)
    return;
  ControlRecord *c = self(control);
  switch (tag) {
  case CTL_VALUE:
    setValue(c, value);
    break;
  case CTL_X:
    c->x = value->intv.value;
    break;
  case CTL_Y:
    c->y = value->intv.value;
    break;
  case CTL_W:
    c->w = value->intv.value;
    break;
  case CTL_H:
    c->h = value->intv.value;
    break;
  case CTL_USERDATA:
    c->userData = value->ptr.ptr;
    break;
  case CTL_USEREVENT:
    c->event = reinterpret_cast<LWCtlEventHook>(value->ptr.ptr);
    break;
  case CTL_USERDRAW:
    c->drawHook = reinterpret_cast<LWCtlDrawHook>(value->ptr.ptr);
    break;
  default:
    break;
  }
}

// Choice texts of a choice descriptor, lines of a text descriptor.
void copyItems(ControlRecord *c, const LWPanControlDesc *desc) {
  const char *const *items = nullptr;
  if (desc && desc->type == LWT_CHOICE)
    items = desc->choice.items;
  else if (desc && desc->type == LWT_TEXT)
    items = desc->text.text;
  if (!items)
    return;
  for (const char *const *item = items; *item && c->items.size() < 10000; ++item)
    c->items.emplace_back(*item);
}

// The size a descriptor asks for, 0 where it gives none.
int descWidth(const LWPanControlDesc *desc) {
  switch (desc ? desc->type : LWT_NULL) {
  case LWT_STRING:
    return desc->string.width;
  case LWT_RANGE:
    return desc->range.width;
  case LWT_AREA:
    return desc->area.width;
  case LWT_LWITEM:
    return desc->lwitem.width;
  case LWT_POPUP:
    return desc->popup.width;
  case LWT_XPANEL:
    return desc->xpanel.width;
  case LWT_TREE:
    return desc->tree.width;
  case LWT_MLIST:
    return desc->multiList.width;
  default:
    return 0;
  }
}

int descHeight(const LWPanControlDesc *desc) {
  switch (desc ? desc->type : LWT_NULL) {
  case LWT_AREA:
    return desc->area.height;
  case LWT_XPANEL:
    return desc->xpanel.height;
  case LWT_TREE:
    return desc->tree.height;
  default:
    return 0;
  }
}

} // namespace

LWControl *addPanelControl(PanelRecord *panel, const char *kind, LWPanControlDesc *desc,
                           const char *label) {
  auto control = std::make_unique<ControlRecord>();
  control->priv_data = control.get();
  control->LWControl::draw = simhost::draw;
  control->LWControl::get = simhost::get;
  control->LWControl::set = simhost::set;
  control->panel = panel;
  control->kind = kind ? kind : "";
  control->label = label ? label : "";
  if (desc)
    control->desc = *desc;
  copyItems(control.get(), desc);
  control->w = descWidth(desc) > 0 ? descWidth(desc) : 100;
  control->h = descHeight(desc) > 0 ? descHeight(desc) : 20;
  panel->controls.push_back(std::move(control));
  return panel->controls.back().get();
}

} // namespace simhost
