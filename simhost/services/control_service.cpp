// Controls of the headless panels: each keeps its value, geometry, state and
// callbacks so that tests and front ends can read and drive them.
#include <cstring>

#include "host.h"
#include "panels/control_size.h"

namespace simhost {

namespace {

// Valid only for handles that addPanelControl returned: the LWControl inside such a record is its
// base, so the cast leads back to the whole record.
ControlRecord *self(LWControlID control) {
  return static_cast<ControlRecord *>(static_cast<LWControl *>(control));
}

// A canvas draws itself from a clean area and cannot draw outside it.
void drawCanvas(ControlRecord &c, DrMode mode) {
  PanelRecord &panel = *c.panel;
  // The edges are half-open: a canvas at x 4 with w 10 clears columns 4 to 13, and a pixel at 14
  // is kept.
  std::erase_if(panel.pixels, [&](const PanelPixel &p) {
    return p.x >= c.x && p.y >= c.y && p.x < c.x + c.w && p.y < c.y + c.h;
  });
  // The clip has to be in place before the hook runs and is lifted right after it, so that it
  // bounds this canvas's drawing and not what is drawn on the panel later.
  panel.clip = {c.x, c.y, c.w, c.h};
  panel.clipping = true;
  c.drawHook(static_cast<LWControl *>(&c), c.userData, mode);
  panel.clipping = false;
}

// The state and the redraw count change even while the panel is closed; the hook needs an open
// panel.
void draw(LWControlID control, DrMode mode) {
  if (!control)
    return;
  ControlRecord *c = self(control);
  switch (mode) {
  case DR_ERASE:
    c->hidden = true;
    break;
  case DR_RENDER:
    // Rendering also ends ghosting, so a ghosted control becomes active again by being drawn with
    // DR_RENDER.
    c->hidden = false;
    c->ghosted = false;
    break;
  case DR_GHOST:
    c->ghosted = true;
    break;
  // Other modes leave the state alone but still count as a redraw and still reach the hook.
  default:
    break;
  }
  ++c->redraws;
  if (c->drawHook && c->panel && c->panel->open)
    drawCanvas(*c, mode);
}

// A control's value is read and written in the form the caller's LWValue
// names by its type, as the SDK's macros set it.
void getValue(ControlRecord *c, LWValue *value) {
  switch (value->type) {
  case LWT_STRING:
    if (value->str.buf && value->str.bufLen > 0) {
      // With bufLen 8 at most 7 characters are copied. strncpy adds no terminator when the text
      // fills that space, so the next line writes one.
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
  // A type with no case above reads the integer, which setValue keeps in step with the float.
  default:
    value->intv.value = c->intValue;
  }
}

// Only CTL_VALUE looks at value->type. The other tags write the integer or pointer member
// directly, and an unknown tag answers 0.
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
    value->intv.value = c->labelWidth();
    break;
  case CTL_RANGEMIN:
    // The descriptor is a union, so the range member means something only when the type is
    // LWT_RANGE; other controls answer 0.
    value->intv.value = c->desc.type == LWT_RANGE ? c->desc.range.min : 0;
    break;
  case CTL_RANGEMAX:
    value->intv.value = c->desc.type == LWT_RANGE ? c->desc.range.max : 0;
    break;
  case CTL_FLAGS:
    value->intv.value = (c->hidden ? CTLF_INVISIBLE : 0) | (c->ghosted ? CTLF_GHOST : 0);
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

// Setting a value drops the row selection, whatever the value's type and even if the value is the
// same as before.
void setValue(ControlRecord *c, const LWValue *value) {
  c->selectedRows.clear();
  switch (value->type) {
  case LWT_FLOAT:
  case LWT_DISTANCE:
    c->floatValue = value->flt.value;
    // The integer copy is cut toward zero: 2.7 is kept as 2.7 in floatValue and as 2 in intValue.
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
    // A null buffer empties the text.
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

// This only stores: it neither redraws the control nor calls its event hook, and tags without a
// case, such as CTL_LABELWIDTH, are ignored.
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
    // A null pointer takes the hook away, since draw tests it before each use.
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
  // The array must end with a null entry; at most 10000 texts are copied.
  for (const char *const *item = items; *item && c->items.size() < 10000; ++item)
    c->items.emplace_back(*item);
}

} // namespace

// The panel owns the record through a unique_ptr, so the returned pointer stays good when the
// control list grows and ends with the record.
LWControl *addPanelControl(PanelRecord *panel, const char *kind, LWPanControlDesc *desc,
                           const char *label) {
  auto control = std::make_unique<ControlRecord>();
  control->priv_data = control.get();
  control->LWControl::draw = simhost::draw;
  control->LWControl::get = simhost::get;
  control->LWControl::set = simhost::set;
  control->panel = panel;
  control->kind = kind ? kind : "";
  control->kindId = controlKindNamed(control->kind);
  control->label = label ? label : "";
  if (desc)
    control->desc = *desc;
  // The items, kind, descriptor and label must be filled in before controlSize, which measures
  // from them.
  copyItems(control.get(), desc);
  ControlSize size = controlSize(control->traits().look, control->desc, control->label,
                                 control->labelWidth(), int(control->items.size()));
  control->w = size.w;
  control->h = size.h;
  // A list starts with no row selected.
  if (isListKind(*control))
    control->intValue = -1;
  // As the host's panels do: a new control goes under the one before it.
  control->x = 4;
  // Read before the push below, while back() is still the previous control: one at y 4 with h 20
  // puts this one at 28.
  control->y =
      panel->controls.empty() ? 4 : panel->controls.back()->y + panel->controls.back()->h + 4;
  panel->controls.push_back(std::move(control));
  // The local pointer is empty after the move, so the record is reached through the list.
  return panel->controls.back().get();
}

} // namespace simhost
