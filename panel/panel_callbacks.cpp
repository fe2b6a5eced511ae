// The main panel's close callback and the instance's texture-editor client.
#include "host/services.h"
#include "host/textures.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

const int textureAltered = 1;

// Every slot of the list that masks with the texture lets it go.
void releaseTexture(MixerSlot *head, LWTextureID texture) {
  for (MixerSlot *slot = head ? head->nextSlot() : nullptr; slot; slot = slot->nextSlot())
    if (slot->maskTexture() == texture)
      slot->setMaskTexture(nullptr);
}

} // namespace

void onPanelClose(LWPanelID, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return;
  closeGroupPanel(instance);
  textureEditor::unsubscribe(instance->textureClient);
  instance->textureClient = nullptr;
  instance->textureOnShow = nullptr;
  instance->panel = nullptr;
}

// The removed texture is freed by the host, so not only the selected slots
// but every slot and group member that masks with it must let it go.
void onTextureRemoved(LWTextureID texture, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !texture)
    return;
  if (instance->currentSlot && instance->currentSlot->maskTexture() == texture)
    setControlInt(instance->mixerControls[kMixTextureMask], 0);
  if (instance->groupPanelSlot && instance->groupPanelSlot->maskTexture() == texture)
    setControlInt(instance->groupControls[kMixTextureMask], 0);
  releaseTexture(instance->slots, texture);
  releaseTexture(instance->slotClipboard, texture);
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    releaseTexture(group->slots(), texture);
  textureEditor::close(instance->textureClient);
  instance->textureOnShow = nullptr;
}

int onTextureEvent(LWTextureID, void *userData, int eventCode) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return 1;
  if (eventCode == textureAltered)
    requestInstanceUpdate(instance);
  return 0;
}
