// The texture a slot's mask is made of.
#pragma once

#include "host/host_services.h"

class MixerInstance;

// A new colour texture named "kova texture" with the instance as its user
// data; null without the host's texture functions.
LWTextureID newMaskTexture(MixerInstance *instance);
