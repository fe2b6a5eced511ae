// The main panel on an object with morph maps, driven by the user-action
// layer at a chosen frame rate, with the frame's newTime and each point's
// evaluation done by the plug-in's own code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panels/user_actions.h"
#include "scene/mesh.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "static_plugin.h"

class SequenceTabTest : public ::testing::Test {
protected:
  // Point 0 holds one unit offset per morph; point 1 only a value of "up"
  // and no time weight.
  void SetUp() override {
    host.messages().echo = false;
    host.scene().framesPerSecond = rate();
    simhost::Item &object = host.scene().addItem(simhost::ItemKind::Object, "head");
    object.mesh = std::make_shared<simhost::Mesh>();
    mesh = object.mesh.get();
    mesh->points = {{0, 0, 0}, {1, 0, 0}};
    addMap("MORF", "up", {{0, {0, 1, 0}}, {1, {0, 2, 0}}});
    addMap("MORF", "side", {{0, {1, 0, 0}}});
    addMap("MORF", "back", {{0, {0, 0, 1}}});
    addMap("MORF", "lift", {{0, {0, 0, -1}}});
    addMap("WGHT", "w", {{0, {1}}, {1, {0}}});
    ASSERT_TRUE(activateStaticPlugin());
    instance = static_cast<MixerInstance *>(
        kovaCreate(nullptr, reinterpret_cast<LWItemID>(std::uintptr_t(0x10000000)), nullptr));
    ASSERT_TRUE(instance);
    ASSERT_EQ(kovaOptions(instance), nullptr);
    frame(0);
  }
  void TearDown() override { kovaDestroy(instance); }

  virtual double rate() const { return 30.0; }

  simhost::ControlRecord &control(const std::string &reference) {
    return actions.find(simhost::controlRef(reference));
  }

  void frame(int number) { actions.frame(number); }
  void addMorph(const std::string &name) { actions.setChoice(control("Add Morph"), name); }
  void click(int row, int qualifiers = 0) {
    actions.hold(qualifiers);
    actions.clickRow(control("Morph List"), row);
    actions.hold(0);
  }
  // Keys added through the panel at the given frames; linear interpolation
  // keeps the expected positions plain arithmetic.
  void addKeys(std::initializer_list<std::pair<int, const char *>> keys) {
    choose("interpolation", "linear");
    for (const auto &[at, morph] : keys) {
      frame(at);
      addMorph(morph);
    }
  }
  void drag(std::initializer_list<int> distances) {
    for (int distance : distances)
      actions.drag(control("shift frames"), distance);
  }
  void set(const std::string &reference, double value) {
    actions.setNumber(control(reference), value);
  }
  void choose(const std::string &reference, const std::string &item) {
    actions.setChoice(control(reference), item);
  }

  // The morph names of the keys in list order, and of the marked keys in
  // marking order.
  std::vector<std::string> keyNames() const {
    std::vector<std::string> names;
    for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey())
      names.emplace_back(key->morphName());
    return names;
  }
  std::vector<std::string> marked() const {
    std::vector<std::string> names;
    for (SelectionNode *mark = instance->keySelection->nextSelection(); mark;
         mark = mark->nextSelection())
      names.emplace_back(static_cast<MorphKey *>(mark->target())->morphName());
    return names;
  }
  std::vector<double> keyFrames() const {
    std::vector<double> frames;
    for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey())
      frames.push_back(key->frame());
    return frames;
  }

  // The point as the current frame's evaluation moves it.
  Vec3 displaced(std::size_t point) {
    LWDisplacementAccess access{};
    for (std::size_t i = 0; i < 3; ++i)
      access.oPos[i] = access.source[i] = mesh->points[point][i];
    access.point = simhost::toPointId(point);
    access.info = simhost::newMeshInfo(mesh);
    kovaEvaluate(instance, &access);
    access.info->destroy(access.info);
    return Vec3(access.source[0], access.source[1], access.source[2]);
  }

  simhost::Host host;
  simhost::Mesh *mesh = nullptr;
  MixerInstance *instance = nullptr;
  simhost::UserActions actions{
      host, [this](int number) { kovaNewTime(instance, number, number / rate()); }};

private:
  void addMap(const char *type, const char *name,
              std::initializer_list<std::pair<std::size_t, std::vector<float>>> values) {
    int dim = int(values.begin()->second.size());
    simhost::VertexMap &map = mesh->addMap(LWID_(type[0], type[1], type[2], type[3]), name, dim);
    for (const auto &[point, value] : values)
      map.set(point, value.data());
  }
};

// The same at one of the frame rates artists use.
class SequenceTabAtRate : public SequenceTabTest, public ::testing::WithParamInterface<double> {
protected:
  double rate() const override { return GetParam(); }
};

inline void expectVec(const Vec3 &actual, const Vec3 &expected, const char *what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}
