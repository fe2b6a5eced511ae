// The texture a slot's mask is made of.
#include "persist/mask_texture.h"

#include "host/services.h"
#include "host/textures.h"

LWTextureID newMaskTexture(MixerInstance *instance) {
  return textures::create(TRT_COLOR, "kova texture", instance);
}
