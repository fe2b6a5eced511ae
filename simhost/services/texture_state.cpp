#include "services/texture_state.h"

namespace simhost {

// The saved-state encoding carries textures as items of their own; until it
// does, texture data is neither written nor read.
void loadTextureState(Texture &, const LWLoadState *) {}
void saveTextureState(const Texture &, const LWSaveState *) {}

} // namespace simhost
