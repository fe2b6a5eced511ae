/*
 * Stands in for the host's destroy calls. While a test runs, the global host points at two tables
 * whose destroy entries append the handle's name to one shared list, so its order is the order of
 * release across both kinds.
 */
#include "host_release_recorder.h"

std::vector<std::string> HostReleaseTest::released;

namespace {

// Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on
// "literal" + std::string.
std::string releaseName(char kind, const void *handle) {
  std::string name(1, kind);
  name += std::to_string(reinterpret_cast<std::uintptr_t>(handle));
  return name;
}

void recordEnvelope(LWEnvelopeID envelope) {
  HostReleaseTest::released.push_back(releaseName('E', envelope));
}

void recordTexture(LWTextureID texture) {
  HostReleaseTest::released.push_back(releaseName('T', texture));
}

LWEnvelopeFuncs recordingEnvelopes() {
  // Value-initialised, so every entry other than destroy is null and must not be called.
  LWEnvelopeFuncs table{};
  table.destroy = recordEnvelope;
  return table;
}

LWTextureFuncs recordingTextures() {
  LWTextureFuncs table{};
  table.destroy = recordTexture;
  return table;
}

LWEnvelopeFuncs g_recordingEnvelopes = recordingEnvelopes();
LWTextureFuncs g_recordingTextures = recordingTextures();

} // namespace

void HostReleaseTest::SetUp() {
  // The list is static and would otherwise still hold the previous test's names.
  released.clear();
  savedEnvelopes_ = g_host.envelopeFuncs;
  savedTextures_ = g_host.textureFuncs;
  g_host.envelopeFuncs = &g_recordingEnvelopes;
  g_host.textureFuncs = &g_recordingTextures;
}

void HostReleaseTest::TearDown() {
  g_host.envelopeFuncs = savedEnvelopes_;
  g_host.textureFuncs = savedTextures_;
}
