// The host's options callback: builds the main panel, fills it from the instance record and
// opens it without blocking.
#include "host/callbacks.h"

#include "handler/map_scan.h"
#include "host/services.h"
#include "host/textures.h"
#include "mixer_ui/key_commands.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

const int panelWidth = 270;
const int panelHeight = 600;
const char *textureClientTitle = "KovaTexture";
const int textureClientFlags = 31;

// "<name or KV> (<object>) ver:2257"
TextString panelTitle(const MixerInstance *instance) {
  TextString title(instance->name.length() > 0 ? instance->name.c_str() : "KV");
  title.append(" (");
  title.append(instance->objectName ? instance->objectName : "");
  title.append(") ver:");
  title.append(TextString(kBlockVersion));
  return title;
}

// Panel attributes go by address for ints and as the pointer itself for
// user data and hooks.
void setPanelValue(LWPanelID panel, pTag tag, int number) {
  g_host.panelFuncs->set(panel, tag, &number);
}

void setPanelPointer(LWPanelID panel, pTag tag, void *pointer) {
  g_host.panelFuncs->set(panel, tag, pointer);
}

void subscribeTextureClient(MixerInstance *instance) {
  if (!instance->textureClient)
    instance->textureClient = textureEditor::subscribe(textureClientTitle, textureClientFlags,
                                                       instance, onTextureRemoved, onTextureEvent);
}

} // namespace

LWError kovaOptions(LWInstance handle) {
  MixerInstance *instance = instanceFromUserData(handle);
  if (!instance || instance->panel || !g_host.panelFuncs)
    return nullptr;
  rescanObjectMaps(instance);
  TextString title = panelTitle(instance);
  LWPanelID panel = g_host.panelFuncs->create(title.c_str(), g_host.panelFuncs);
  if (!panel)
    return nullptr;
  instance->panel = panel;
  buildMainPanelControls(panel, instance);
  setPanelPointer(panel, PAN_USERDATA, instance);
  setPanelPointer(panel, PAN_USERCLOSE, reinterpret_cast<void *>(onPanelClose));
  setPanelPointer(panel, PAN_USERKEYS, reinterpret_cast<void *>(onKey));
  layoutMainPanel(instance);
  setControlInt(instance->topControls[kTabRow], static_cast<int>(instance->currentTab));
  showTab(instance, instance->currentTab);
  g_host.panelFuncs->open(panel, 0);
  setPanelValue(panel, PAN_H, panelHeight);
  setPanelValue(panel, PAN_W, panelWidth);
  g_host.panelFuncs->draw(panel, DR_REFRESH);
  showTab(instance, instance->currentTab);
  for (Tab tab : kTabs)
    disableWithoutSelection(tab, instance);
  subscribeTextureClient(instance);
  return nullptr;
}
