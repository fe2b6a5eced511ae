#include "host/callbacks.h"

#include "handler/map_scan.h"
#include "host/services.h"
#include "model/mixer_instance.h"

// The main panel. Built so far: the title, the top row and the sequence tab's
// map pickers ("Add Morph" over the morph list, "time weight" over the weight
// list); the other tabs' controls follow with their behaviour.

namespace {

const int blockVersion = 2257;

MixerInstance *asInstance(LWInstance instance) {
  return static_cast<MixerInstance *>(instance);
}

// "<name or KV> (<object>) ver:2257"
TextString panelTitle(const MixerInstance *instance) {
  TextString title(instance->name.length() > 0 ? instance->name.c_str() : "KV");
  title.append(" (");
  title.append(instance->objectName ? instance->objectName : "");
  title.append(") ver:");
  title.append(TextString(blockVersion));
  return title;
}

LWControl *addControl(LWPanelID panel, const char *kind, LWPanControlDesc &desc, const char *label,
                      MixerInstance *instance) {
  LWControl *control = g_host.panelFuncs->addControl(panel, kind, &desc, label);
  if (control) {
    LWValue data{};
    data.ptr.type = LWT_POINTER;
    data.ptr.ptr = instance;
    control->set(control, CTL_USERDATA, &data);
  }
  return control;
}

// Panel attributes go by address for ints and as the pointer itself for
// user data and hooks.
void setPanelValue(LWPanelID panel, pTag tag, int number) {
  g_host.panelFuncs->set(panel, tag, &number);
}

void setPanelPointer(LWPanelID panel, pTag tag, void *pointer) {
  g_host.panelFuncs->set(panel, tag, pointer);
}

void onPanelClose(LWPanelID, void *userData) {
  MixerInstance *instance = asInstance(userData);
  if (!instance)
    return;
  if (instance->currentSlot || instance->groupPanelSlot)
    MixerSlot::setSuspendUpdate(0);
  instance->panel = nullptr;
}

void buildTopRow(LWPanelID panel, MixerInstance *instance) {
  static const char *tabs[] = {"sequence", "effectors", "mixer", "common", nullptr};
  LWPanControlDesc sheet{};
  sheet.area.type = LWT_AREA;
  sheet.area.width = 100;
  instance->topControls[0] = addControl(panel, "ButtonControl", sheet, "kovaSheet", instance);
  LWPanControlDesc tabRow{};
  tabRow.choice.type = LWT_CHOICE;
  tabRow.choice.items = tabs;
  tabRow.choice.vertical = MX_HCHOICE;
  instance->topControls[1] = addControl(panel, "TabChoiceControl", tabRow, "", instance);
  LWPanControlDesc bones{};
  bones.type = LWT_BOOLEAN;
  instance->topControls[2] = addControl(panel, "BoolControl", bones, "before bones", instance);
}

void buildMapPickers(LWPanelID panel, MixerInstance *instance) {
  LWPanControlDesc addMorph{};
  addMorph.choice.type = LWT_CHOICE;
  addMorph.choice.items = instance->morphMapNames;
  addMorph.choice.vertical = MX_POPUP;
  instance->seqControls[0] = addControl(panel, "PopDownControl", addMorph, "Add Morph", instance);
  LWPanControlDesc timeWeight{};
  timeWeight.choice.type = LWT_CHOICE;
  timeWeight.choice.items = instance->weightMapNames;
  timeWeight.choice.vertical = MX_HCHOICE;
  instance->seqControls[10] =
      addControl(panel, "PopupControl", timeWeight, "time weight", instance);
}

} // namespace

LWError kovaOptions(LWInstance handle) {
  MixerInstance *instance = asInstance(handle);
  if (!instance || instance->panel || !g_host.panelFuncs)
    return nullptr;
  rescanObjectMaps(instance);
  TextString title = panelTitle(instance);
  LWPanelID panel = g_host.panelFuncs->create(title.c_str(), nullptr);
  if (!panel)
    return nullptr;
  instance->panel = panel;
  buildTopRow(panel, instance);
  buildMapPickers(panel, instance);
  setPanelPointer(panel, PAN_USERDATA, instance);
  setPanelPointer(panel, PAN_USERCLOSE, reinterpret_cast<void *>(onPanelClose));
  g_host.panelFuncs->open(panel, 0);
  setPanelValue(panel, PAN_H, 600);
  setPanelValue(panel, PAN_W, 270);
  g_host.panelFuncs->draw(panel, DR_REFRESH);
  return nullptr;
}
