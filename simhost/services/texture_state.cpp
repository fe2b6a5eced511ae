#include "services/texture_state.h"

#include "io/state_store.h"

namespace simhost {

// The texture functions report nothing: a missing texture item leaves the
// texture as it was, and the reader notes why.
void loadTextureState(Texture &texture, const LWLoadState *state) {
  StateReader *reader = StateReader::of(state);
  if (const Texture *saved = reader ? reader->readTexture() : nullptr)
    texture = *saved;
}

void saveTextureState(const Texture &texture, const LWSaveState *state) {
  if (StateWriter *writer = StateWriter::of(state))
    writer->writeTexture(texture);
}

} // namespace simhost
