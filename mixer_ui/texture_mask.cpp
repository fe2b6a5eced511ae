// "texture mask": the target slot's mask texture, made on first use, opens
// in the host's texture editor.
#include "host/services.h"
#include "host/textures.h"
#include "mixer_ui/envelope_on_show.h"
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "panel/panel_controls.h"

namespace {

// The host's return-type code for a texture that gives a scalar.
const int scalarTexture = 1;

} // namespace

void onTextureMask(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  if (!blockOf(instance, control))
    return;
  MixerSlot *slot = targetSlot(instance, control);
  if (!slot) {
    showError("please select morph first", nullptr);
    return;
  }
  if (!slot->maskTexture())
    slot->setMaskTexture(textures::create(scalarTexture, "kova texture", instance));
  if (textureEditor::open(instance->textureClient, slot->maskTexture(), slot->morphName()))
    instance->textureOnShow = slot->maskTexture();
  setControlInt(control, 1);
}

void maskTextureDestroyed(MixerInstance *instance, LWTextureID texture) {
  if (!instance || !texture || texture != instance->textureOnShow)
    return;
  instance->textureOnShow = nullptr;
  textureEditor::close(instance->textureClient);
}
