// The map lists an instance offers, through kova.p loaded as a host loads it.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/map_listing.h"
#include "host.h"
#include "io/scene_source.h"
#include "plugin/displacement_server.h"
#include "test_paths.h"

namespace {

using simhost::Item;
using simhost::ItemKind;
using simhost::mapType;
using simhost::Mesh;
using Names = std::vector<std::string>;

// Morph entries carry three values and weight entries one, matching the dimension given to addMap.
const float offset[3] = {0.0f, 1.0f, 0.0f};
const float weight[1] = {0.5f};

// Each call builds a new mesh, so maps added for one object cannot show up on another.
std::shared_ptr<Mesh> squareMesh() {
  auto mesh = std::make_shared<Mesh>();
  mesh->points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh->polygons = {{0, 1, 2, 3}};
  return mesh;
}

class MapScan : public ::testing::Test {
protected:
  // The server takes the host, so host must stay declared before server: members are built in that
  // order and destroyed in reverse.
  MapScan() : server(host, testing_paths::pluginPath()) { host.messages().echo = false; }

  Item &object(const std::string &name, std::shared_ptr<Mesh> mesh) {
    Item &item = host.scene().addItem(ItemKind::Object, name);
    item.mesh = std::move(mesh);
    return item;
  }

  // Builds a scene description by hand with one displaced item, so the front entry of the result
  // belongs to that item.
  simhost::MapLists listsFor(Item &item) {
    simhost::SceneFile scene;
    scene.displaced = {{&item, "Kova", nullptr}};
    return simhost::listMaps(host, server, scene).front();
  }

  simhost::Host host;
  simhost::DisplacementServer server;
};

TEST_F(MapScan, AnObjectWithoutMapsOffersOnlyBaseAndNone) {
  auto lists = listsFor(object("plain", squareMesh()));
  ASSERT_TRUE(lists.applied);
  EXPECT_EQ(lists.morphMaps, Names{"<base>"});
  EXPECT_EQ(lists.weightMaps, Names{"<none>"});
}

// A map counts only if it has an entry for a point of the scanned object. "empty" has none, and
// "elsewhere" and "otherWeight" have entries only on the other mesh, so all three must be missing
// from the lists.
TEST_F(MapScan, ListsOnlyMapsHoldingAPointOfThisObject) {
  auto face = squareMesh();
  face->addMap(mapType("MORF"), "smile", 3).set(2, offset);
  face->addMap(mapType("SPOT"), "smile", 3).set(3, offset);
  face->addMap(mapType("SPOT"), "jaw", 3).set(0, offset);
  face->addMap(mapType("WGHT"), "delay", 1).set(1, weight);
  face->addMap(mapType("MORF"), "empty", 3); // a map with no entry
  auto other = squareMesh();
  other->addMap(mapType("MORF"), "elsewhere", 3).set(0, offset);
  other->addMap(mapType("WGHT"), "otherWeight", 1).set(0, weight);
  object("other", other);

  // The MORF pass gives "smile" and the SPOT pass then gives "smile" and "jaw", all after the
  // fixed "<base>" entry.
  auto lists = listsFor(object("face", face));
  // A name that is both a MORF and a SPOT map comes once from each pass.
  EXPECT_EQ(lists.morphMaps, (Names{"<base>", "smile", "smile", "jaw"}));
  EXPECT_EQ(lists.weightMaps, (Names{"<none>", "delay"}));
}

TEST_F(MapScan, ShowsAWaitPanelWhileScanning) {
  auto mesh = squareMesh();
  mesh->addMap(mapType("MORF"), "smile", 3).set(0, offset);
  listsFor(object("face", mesh));
  const auto &history = host.panels().history();
  auto at = std::find(history.begin(), history.end(), "create Checking object maps, please wait");
  // Stops the test here if the panel was not created, since the next lines step on from this
  // position. They also require create, open and destroy to follow each other directly.
  ASSERT_NE(at, history.end());
  EXPECT_EQ(*(at + 1), "open Checking object maps, please wait 64");
  EXPECT_EQ(*(at + 2), "destroy Checking object maps, please wait");
}

// One item has no mesh at all, the other a mesh with zero points. Both must be turned down and
// leave no displacement behind in the host.
TEST_F(MapScan, AnObjectWithoutPointsGetsNoInstance) {
  Item &null = host.scene().addItem(ItemKind::Object, "null");
  Item &empty = object("empty", std::make_shared<Mesh>());
  EXPECT_EQ(host.applyDisplacement(server, null), nullptr);
  EXPECT_EQ(host.applyDisplacement(server, empty), nullptr);
  EXPECT_TRUE(host.displacements().empty());
}

TEST_F(MapScan, ReadsTheFaceGenObjectsMorphMaps) {
  std::string path = testing_paths::testdata("lwo/facegen/meshExportLwo.lwo");
  if (path.empty())
    GTEST_SKIP() << "test data not found";
  auto scene = simhost::openSceneOrObject(path, host.scene());
  auto lists = simhost::listMaps(host, server, scene).front();
  // The 54 entries include "<base>", so the object supplies 53 morph names. The assertion also
  // ensures that front() has something to return.
  ASSERT_EQ(lists.morphMaps.size(), 54u);
  EXPECT_EQ(lists.morphMaps.front(), "<base>");
  EXPECT_EQ(lists.weightMaps, Names{"<none>"});
}

} // namespace
