// A host destroys a module's instances before the module shuts down, in
// whichever order the host and the server were made.
#include <gtest/gtest.h>

#include <memory>

#include "host.h"
#include "plugin/displacement_server.h"
#include "test_paths.h"

namespace {

using simhost::ItemKind;

simhost::Item &pointObject(simhost::Host &host) {
  auto &object = host.scene().addItem(ItemKind::Object, "face");
  object.mesh = std::make_shared<simhost::Mesh>();
  object.mesh->points = {{0, 0, 0}};
  return object;
}

// Declared after the host (as run, maps and most tests do), the server ends
// first and takes its instances with it, leaving the host nothing to
// destroy through a server already gone.
TEST(ServerLifetime, AServerEndingFirstDestroysItsInstancesBeforeItsModule) {
  simhost::Host host;
  host.messages().echo = false;
  simhost::Item &object = pointObject(host);
  {
    simhost::DisplacementServer server(host, testing_paths::pluginPath());
    ASSERT_NE(host.applyDisplacement(server, object), nullptr);
    ASSERT_NE(host.applyDisplacement(server, object), nullptr);
    EXPECT_EQ(host.displacements().size(), 2u);
  }
  EXPECT_TRUE(host.displacements().empty());
}

// Declared before the host, the server outlives it: the host's end
// destroys the instances while the module is still loaded, and the server's
// end reaches no host (the sanitizers see a reach into the ended one).
TEST(ServerLifetime, AHostEndingFirstDestroysTheInstancesItself) {
  auto host = std::make_unique<simhost::Host>();
  host->messages().echo = false;
  simhost::DisplacementServer server(*host, testing_paths::pluginPath());
  ASSERT_NE(host->applyDisplacement(server, pointObject(*host)), nullptr);
  host.reset();
}

} // namespace
