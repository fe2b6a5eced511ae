// Thin helpers over the host's control functions: values set and read as LWValue, drawing modes.
#include "panel/panel_controls.h"

#include "host/panels.h"
#include "host/services.h"
#include "model/mixer_instance.h"

namespace {

const int fieldStartX = 65;

// The record is zeroed and tagged before use, because the type tag tells the host which member
// holds the value.
LWValue pointerValue(void *pointer) {
  LWValue value{};
  value.ptr.type = LWT_POINTER;
  value.ptr.ptr = pointer;
  return value;
}

LWValue intValue(int number) {
  LWValue value{};
  value.intv.type = LWT_INTEGER;
  value.intv.value = number;
  return value;
}

} // namespace

// An unchecked cast: the pointer must be the instance that addKovaControl or kovaOptions stored as
// user data. Null stays null, so callers test the result.
MixerInstance *instanceFromUserData(void *userData) {
  return static_cast<MixerInstance *>(userData);
}

// The control keeps the bare instance pointer, so the instance must outlive it. User data is set
// before the event hook, so a hook that runs finds its instance. With a null event no hook is set
// at all.
LWControl *addKovaControl(LWPanelID panel, const char *kind, LWPanControlDesc &desc,
                          const char *label, MixerInstance *instance, LWCtlEventHook event) {
  LWControl *control = panels::addControl(panel, kind, &desc, label);
  if (!control)
    return nullptr;
  LWValue data = pointerValue(instance);
  control->set(control, CTL_USERDATA, &data);
  if (event) {
    LWValue hook = pointerValue(reinterpret_cast<void *>(event));
    control->set(control, CTL_USEREVENT, &hook);
  }
  return control;
}

// The record starts as integer 0, so a get that writes nothing also answers 0. A null control
// gives the same 0, which callers cannot tell from a real value.
int controlInt(LWControl *control) {
  if (!control)
    return 0;
  LWValue value = intValue(0);
  control->get(control, CTL_VALUE, &value);
  return value.intv.value;
}

void setControlInt(LWControl *control, int number) {
  if (!control)
    return;
  LWValue value = intValue(number);
  control->set(control, CTL_VALUE, &value);
}

void setControlVector(LWControl *control, double a, double b, double c) {
  if (!control)
    return;
  LWValue value{};
  value.fvec.type = LWT_VFLOAT;
  value.fvec.val[0] = a;
  value.fvec.val[1] = b;
  value.fvec.val[2] = c;
  control->set(control, CTL_VALUE, &value);
}

// The buffer is ended before the control is tested, so a null control yields an empty text, not
// stale bytes. The last byte is ended again after the read: with size 16 at most 15 characters
// remain. A size below 1 has no room even for the end mark and returns at once.
void readControlText(LWControl *control, char *buffer, int size) {
  if (!buffer || size < 1)
    return;
  buffer[0] = '\0';
  if (!control)
    return;
  LWValue value{};
  value.str.type = LWT_STRING;
  value.str.buf = buffer;
  value.str.bufLen = size;
  control->get(control, CTL_VALUE, &value);
  buffer[size - 1] = '\0';
}

void setControlText(LWControl *control, const char *text) {
  if (!control)
    return;
  LWValue value{};
  value.str.type = LWT_STRING;
  // The record's buffer field is not const, hence the cast. A null text is sent as an empty one.
  value.str.buf = const_cast<char *>(text ? text : "");
  value.str.bufLen = 0;
  control->set(control, CTL_VALUE, &value);
}

int controlAttribute(LWControl *control, cTag tag) {
  if (!control)
    return 0;
  LWValue value = intValue(0);
  control->get(control, tag, &value);
  return value.intv.value;
}

// Position is two separate attributes, so the one record is refilled between the two calls.
void setControlPosition(LWControl *control, int x, int y) {
  if (!control)
    return;
  LWValue value = intValue(x);
  control->set(control, CTL_X, &value);
  value = intValue(y);
  control->set(control, CTL_Y, &value);
}

void setControlWidth(LWControl *control, int width) {
  if (!control)
    return;
  LWValue value = intValue(width);
  control->set(control, CTL_W, &value);
}

void drawControl(LWControl *control, DrMode mode) {
  if (control)
    control->draw(control, mode);
}

// Moves the control left by its label's width: a label 40 wide puts the control at x 25, and its
// field at 65. A label wider than 65 gives a negative x.
void placeLabelAligned(LWControl *control, int y) {
  setControlPosition(control, fieldStartX - controlAttribute(control, CTL_LABELWIDTH), y);
}

void setControlDrawHook(LWControl *control, LWCtlDrawHook hook) {
  if (!control)
    return;
  LWValue value = pointerValue(reinterpret_cast<void *>(hook));
  control->set(control, CTL_USERDRAW, &value);
}
