// The texture a slot's mask is made of.
#include "persist/mask_texture.h"

#include "host/services.h"

LWTextureID newMaskTexture(MixerInstance *instance) {
  if (!g_host.textureFuncs)
    return nullptr;
  return g_host.textureFuncs->create(TRT_COLOR, "kova texture", nullptr, instance);
}
