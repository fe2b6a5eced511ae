// Texture data inside an instance's saved state.
#pragma once

#include "host/host_services.h"
#include "scene/texture.h"

namespace simhost {

void loadTextureState(Texture &texture, const LWLoadState *state);
void saveTextureState(const Texture &texture, const LWSaveState *state);

} // namespace simhost
