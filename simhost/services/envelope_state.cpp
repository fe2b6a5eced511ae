// Envelope data inside an instance's saved state.
#include "services/envelope_state.h"

#include "io/lws_state_reader.h"
#include "io/lws_state_writer.h"
#include "io/state_store.h"

namespace simhost {

// The curve comes from the block; the envelope keeps its own name and change
// hook, which reports the load as a change.
LWError loadEnvelopeState(Envelope &envelope, const LWLoadState *state) {
  if (AsciiStateReader *ascii = AsciiStateReader::of(state)) {
    std::optional<Envelope> saved = ascii->readEnvelope();
    if (!saved)
      return "no envelope block at this place of the saved state";
    envelope.copyCurveFrom(*saved);
    return nullptr;
  }
  StateReader *reader = StateReader::of(state);
  if (!reader)
    return "not a saved state of this host";
  const Envelope *saved = reader->readEnvelope();
  if (!saved)
    return "no envelope data at this place of the saved state";
  envelope.copyCurveFrom(*saved);
  return nullptr;
}

LWError saveEnvelopeState(const Envelope &envelope, const LWSaveState *state) {
  if (AsciiStateWriter *ascii = AsciiStateWriter::of(state)) {
    ascii->writeEnvelope(envelope);
    return nullptr;
  }
  StateWriter *writer = StateWriter::of(state);
  if (!writer)
    return "not a saved state of this host";
  writer->writeEnvelope(envelope);
  return nullptr;
}

} // namespace simhost
