// The host's options callback: builds the main panel, fills it from the instance record and
// opens it without blocking.
#include "host/callbacks.h"

#include "handler/map_scan.h"
#include "host/panels.h"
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
  // A nameless instance shows "KV" in place of its name, and a null object name leaves the
  // brackets empty, as in "KV () ver:2257".
  TextString title(instance->name.length() > 0 ? instance->name.c_str() : "KV");
  title.append(" (");
  title.append(instance->objectName ? instance->objectName : "");
  title.append(") ver:");
  title.append(TextString(kBlockVersion));
  return title;
}

// Subscribes only while the instance has no client. onPanelClose unsubscribes and clears the
// field, so the next opening subscribes again.
void subscribeTextureClient(MixerInstance *instance) {
  if (!instance->textureClient)
    instance->textureClient = textureEditor::subscribe(textureClientTitle, textureClientFlags,
                                                       instance, onTextureRemoved, onTextureEvent);
}

} // namespace

// Answers null on each path, so a refused or failed opening reaches the host as no error. A set
// instance->panel means the panel is already open and bars a second one.
LWError kovaOptions(LWInstance handle) {
  MixerInstance *instance = instanceFromUserData(handle);
  if (!instance || instance->panel || !panels::available())
    return nullptr;
  // Done before the title and controls are made, since both take names from the instance.
  rescanObjectMaps(instance);
  TextString title = panelTitle(instance);
  LWPanelID panel = panels::create(title.c_str());
  if (!panel)
    return nullptr;
  // From here on another call returns early, until onPanelClose clears the field.
  instance->panel = panel;
  buildMainPanelControls(panel, instance);
  panels::setPointer(panel, PAN_USERDATA, instance);
  panels::setPointer(panel, PAN_USERCLOSE, reinterpret_cast<void *>(onPanelClose));
  panels::setPointer(panel, PAN_USERKEYS, reinterpret_cast<void *>(onKey));
  layoutMainPanel(instance);
  // The Tab code serves directly as the entry number in the tab row.
  setControlInt(instance->topControls[kTabRow], static_cast<int>(instance->currentTab));
  showTab(instance, instance->currentTab);
  panels::open(panel, 0);
  panels::setValue(panel, PAN_H, panelHeight);
  panels::setValue(panel, PAN_W, panelWidth);
  panels::redraw(panel);
  showTab(instance, instance->currentTab);
  // Covers the hidden tabs too, not just the one on show.
  for (Tab tab : kTabs)
    disableWithoutSelection(tab, instance);
  subscribeTextureClient(instance);
  return nullptr;
}
