// A simulated host with objects carrying maps, a driver null and a light, and
// the handler of the static library activated against it. Instances are made
// through the create callback and saved and loaded through the STATE encoding.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "host/host_services.h"
#include "model/mixer_instance.h"
#include "model/mixer_records.h"

class PersistTest : public ::testing::Test {
protected:
  using json = nlohmann::json;

  void SetUp() override;
  void TearDown() override;

  // An object of three points with the MORF maps smile and jaw and WGHT maps
  // of the given names, in that order.
  simhost::Item &addFace(const std::string &name, const std::vector<std::string> &weightMaps);
  LWItemID idOf(const simhost::Item &item);
  LWChannelID channelOf(const simhost::Item &item, int channel);

  // An instance on the object (default: face), destroyed at tear-down.
  MixerInstance *create(simhost::Item *object = nullptr);
  // Destroys an instance early.
  void destroy(MixerInstance *instance);

  static json save(MixerInstance *instance);
  // A new instance on the object that has loaded the block.
  MixerInstance *load(const json &block, simhost::Item *object = nullptr);

  // Settings, three keys, two effectors, four slots (envelopes, blend, mask,
  // driver, names without a driver) and two groups (two members; none).
  MixerInstance *populated();

  // An envelope made as the mixer makes its own, with linear keys (x, value).
  LWEnvelopeID envelopeWith(MixerInstance *instance, SlotSource kind, const char *morphName,
                            std::initializer_list<std::pair<double, double>> keys);
  LWTextureID textureWith(MixerInstance *instance, const json &layers);
  static std::array<double, 3> colourAt(LWTextureID texture, double x, double y, double z);
  static double evaluate(LWEnvelopeID envelope, double x);

  // The index of a weight map's name in the instance's list, or -1.
  static int weightMapIndexOf(const MixerInstance *instance, const char *name);

  simhost::Host host;
  simhost::Item *face = nullptr;
  simhost::Item *driver = nullptr;
  simhost::Item *lamp = nullptr;
  std::vector<MixerInstance *> instances;
};

// The n-th element after a list's head (0: the first element).
template <class Node> Node *nth(Node *head, int n) {
  return static_cast<Node *>(head->nextNode(n + 1));
}
