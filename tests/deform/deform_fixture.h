// A simulated host with one object, "face", carrying a fresh mixer instance,
// and the handler's services activated against it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host.h"
#include "host/host_services.h"
#include "model/mixer_instance.h"
#include "model/vec3.h"

class DeformTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A scene item with its channels at their defaults.
  simhost::Item &addItem(simhost::ItemKind kind, const std::string &name,
                         simhost::Item *parent = nullptr);
  LWItemID idOf(const simhost::Item &item);
  // Sets the channel (Position.X ... Scale.Z, in that order) to a constant.
  static void setChannel(simhost::Item &item, int channel, double value);

  // A keyframe envelope made through the host's envelope service.
  LWEnvelopeID envelopeWithKeys(std::initializer_list<std::pair<double, double>> keys);

  MixerSlot *addSlot(const char *morphName, double value);
  MorphKey *addKey(const char *morphName, double frame, double value);

  static constexpr double framesPerSecond = 32.0;

  // Runs kovaNewTime at the frame (time = frame / framesPerSecond).
  void newFrame(int frame);
  // Runs kovaEvaluate for the face's point and answers the moved position.
  Vec3 displaced(std::size_t point);

  // Adds a vertex map value for one point of face.
  void setMapValue(const char *type, const char *name, std::size_t point,
                   std::initializer_list<float> values);

  // Replaces the instance's weight-map list by "<none>" and these names.
  void useWeightMaps(std::initializer_list<const char *> names);

  simhost::Host host;
  simhost::Item *face = nullptr;
  MixerInstance *instance = nullptr;
};

void expectNear(const Vec3 &actual, const Vec3 &expected, double tolerance = 1e-9);
