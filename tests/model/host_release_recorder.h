// A fixture that points the host's envelope and texture tables at recorders of
// the handles destroyed through them, in order, and restores the tables after.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "host/services.h"

class HostReleaseTest : public ::testing::Test {
public:
  // "E<n>" for envelope handle n, "T<n>" for texture handle n.
  static std::vector<std::string> released;

protected:
  void SetUp() override;
  void TearDown() override;

  static LWEnvelopeID envelopeHandle(std::uintptr_t n) { return reinterpret_cast<LWEnvelopeID>(n); }
  static LWTextureID textureHandle(std::uintptr_t n) { return reinterpret_cast<LWTextureID>(n); }

private:
  LWEnvelopeFuncs *savedEnvelopes_ = nullptr;
  LWTextureFuncs *savedTextures_ = nullptr;
};
