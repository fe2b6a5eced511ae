// Opening and closing the sheet window.
#include "host/panels.h"
#include "host/services.h"
#include "mixer_ui/sheet.h"
#include "model/mixer_instance.h"
#include "panel/control_descriptors.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

// Open without blocking and without OK and Cancel buttons.
const int openFlags = 0xC0;

// The panel calls take callbacks as plain pointers. C++ leaves the conversion from function
// pointer to void * to the platform, so it has to be supported there.
template <typename Hook> void *hookPointer(Hook hook) {
  return reinterpret_cast<void *>(hook);
}

// The order matters: fields[0] is the start and fields[1] the end, as applySheetRow and
// placeRangeFields expect.
void addRangeFields(LWPanelID panel, MixerInstance *instance) {
  LWControl **fields = instance->sheetControls;
  LWPanControlDesc desc = typeDesc(LWT_INTEGER);
  fields[0] = addKovaControl(panel, "NumControl", desc, "", instance, onValueChanged);
  fields[1] = addKovaControl(panel, "NumControl", desc, "", instance, onValueChanged);
  setControlInt(fields[0], instance->sheetStartFrame);
  setControlInt(fields[1], instance->sheetEndFrame);
}

// A sheet the user closed is kept until the next opening, as the host may
// still use it while its close callback runs.
void destroyClosedSheet(MixerInstance *instance) {
  panels::destroy(instance->closedSheetPanel);
  instance->closedSheetPanel = nullptr;
}

} // namespace

// An instance named Face gives "kovaSheet-Face"; a null or unnamed one gives the bare title.
TextString sheetTitle(const MixerInstance *instance) {
  TextString title("kovaSheet");
  if (instance && instance->name.length() > 0) {
    title.append("-");
    title.append(instance->name);
  }
  return title;
}

void openSheet(LWControlID, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  // An instance has one open sheet at a time, so a second request leaves the first one as it is.
  if (!instance || instance->sheetPanel || !panels::available())
    return;
  destroyClosedSheet(instance);
  TextString title = sheetTitle(instance);
  LWPanelID panel = panels::create(title.c_str());
  if (!panel)
    return;
  panels::setPointer(panel, PAN_USERDRAW, hookPointer(drawSheet));
  // The draw, mouse and close callbacks get their instance back through this pointer.
  panels::setPointer(panel, PAN_USERDATA, instance);
  panels::setPointer(panel, PAN_USERCLOSE, hookPointer(onSheetClose));
  panels::setPointer(panel, PAN_MOUSEBUTTON, hookPointer(onSheetMouseButton));
  panels::setPointer(panel, PAN_MOUSEMOVE, hookPointer(onSheetMouseMove));
  addRangeFields(panel, instance);
  panels::open(panel, openFlags);
  // Set after opening: until then drawSheet takes the panel for a foreign one and returns, hence
  // the redraw that follows.
  instance->sheetPanel = panel;
  panels::redraw(panel);
}

void onSheetClose(LWPanelID panel, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !panel || panel != instance->sheetPanel)
    return;
  // The panel is only set aside here; openSheet destroys it. With sheetPanel null, a new sheet can
  // be opened and applySheetRow turns edits away. The field pointers are cleared as they belong to
  // the closed panel.
  instance->closedSheetPanel = panel;
  instance->sheetPanel = nullptr;
  instance->sheetControls[0] = nullptr;
  instance->sheetControls[1] = nullptr;
}
