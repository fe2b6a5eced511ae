// The instance's life: the host's create and destroy callbacks, the instance's name and its
// description line.
#include "host/callbacks.h"

#include "handler/map_scan.h"
#include "host/items.h"
#include "host/panels.h"
#include "host/services.h"
#include "host/textures.h"
#include "mixer_ui/envelope_on_show.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"

namespace {

int instanceCounter = 0;

MixerInstance *asInstance(LWInstance instance) {
  return static_cast<MixerInstance *>(instance);
}

// Closed and released: the host keeps no panel whose user data is the
// record about to be freed.
void closePanel(LWPanelID panel) {
  panels::close(panel);
  panels::destroy(panel);
}

} // namespace

LWInstance kovaCreate(void *, void *context, LWError *) {
  LWItemID object = static_cast<LWItemID>(context);
  if (!g_host.objectInfo || g_host.objectInfo->numPoints(object) < 1)
    return nullptr;
  MixerInstance *instance = new MixerInstance();
  instance->keys = new MorphKey();
  instance->slots = new MixerSlot();
  instance->effectors = new Effector();
  instance->groups = new MorphGroup();
  instance->objectItem = object;
  rescanObjectMaps(instance);
  instance->objectName = items::name(object);
  instance->serial = ++instanceCounter;
  return instance;
}

void kovaDestroy(LWInstance handle) {
  MixerInstance *instance = asInstance(handle);
  if (!instance)
    return;
  // Nothing the host keeps may point at the freed record afterwards: the
  // panels are closed, the curve editor leaves the instance's envelopes and
  // the texture-editor client goes with its window.
  envelopeReplaced(instance, instance->envelopeOnShow, nullptr);
  closePanel(instance->panel);
  closePanel(instance->sheetPanel);
  closePanel(instance->closedSheetPanel);
  closeGroupPanel(instance);
  textureEditor::close(instance->textureClient);
  textureEditor::unsubscribe(instance->textureClient);
  delete instance;
  --instanceCounter;
}

const char *kovaDescln(LWInstance handle) {
  MixerInstance *instance = asInstance(handle);
  if (!instance)
    return "Kova";
  if (instance->name.length() >= 1) {
    instance->descLine = "KV: ";
    instance->descLine.append(instance->name);
  } else {
    instance->descLine = "Kova";
  }
  return instance->descLine.c_str();
}

unsigned int kovaFlags(LWInstance handle) {
  MixerInstance *instance = asInstance(handle);
  return instance && instance->beforeBones ? LWDMF_BEFOREBONES : 0u;
}
