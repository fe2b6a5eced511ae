// The plug-in's own code against a simulated host with one object, the
// main panel opened through the options callback and driven by the
// user-action layer.
#pragma once

#include <gtest/gtest.h>

#include "host.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panels/user_actions.h"
#include "static_plugin.h"

// Runs each test on a simulated host whose only object has a two-point mesh without morph maps.
// SetUp activates the plug-in before it creates the instance, and TearDown hands that instance
// back to the plug-in. The panel stays closed until a test calls open(), so a test can first
// change the instance. panel() follows the focus, so its result changes once a second panel is
// opened or focused.
class MainPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    host.messages().echo = false;
    simhost::Item &object = host.scene().addItem(simhost::ItemKind::Object, "head");
    object.mesh = std::make_shared<simhost::Mesh>();
    object.mesh->points = {{0, 0, 0}, {1, 0, 0}};
    ASSERT_TRUE(activateStaticPlugin());
    instance = static_cast<MixerInstance *>(
        kovaCreate(nullptr, reinterpret_cast<LWItemID>(std::uintptr_t(0x10000000)), nullptr));
    ASSERT_TRUE(instance);
  }
  void TearDown() override { kovaDestroy(instance); }

  void open() { EXPECT_EQ(kovaOptions(instance), nullptr); }

  simhost::PanelRecord &panel() { return actions.focused(); }
  simhost::ControlRecord &control(const std::string &reference) {
    // Searching in any state also finds ghosted controls, whose state a test may want to check.
    return actions.find(simhost::controlRef(reference), simhost::FindIn::anyState);
  }
  simhost::ControlState state(const std::string &reference) { return control(reference).state(); }

  simhost::Host host;
  // Declared after host, because it is built with a reference to it and members are constructed in
  // declaration order.
  simhost::UserActions actions{host, nullptr};
  MixerInstance *instance = nullptr;
};
