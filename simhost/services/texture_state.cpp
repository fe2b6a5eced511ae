// Texture data inside an instance's saved state.
#include "services/texture_state.h"

#include "io/lws_state_reader.h"
#include "io/lws_state_writer.h"
#include "io/state_store.h"

namespace simhost {

// The texture functions report nothing: a missing texture item leaves the
// texture as it was, and the reader notes why.
void loadTextureState(Texture &texture, const LWLoadState *state) {
  if (AsciiStateReader *ascii = AsciiStateReader::of(state)) {
    if (std::optional<Texture> saved = ascii->readTexture())
      texture = *saved;
    return;
  }
  StateReader *reader = StateReader::of(state);
  if (const Texture *saved = reader ? reader->readTexture() : nullptr)
    texture = *saved;
}

void saveTextureState(const Texture &texture, const LWSaveState *state) {
  if (AsciiStateWriter *ascii = AsciiStateWriter::of(state))
    ascii->writeTexture(texture);
  else if (StateWriter *writer = StateWriter::of(state))
    writer->writeTexture(texture);
}

} // namespace simhost
