// Listing the maps of an object with thousands of one-point MORF maps: what
// `kova-host maps` does, through kova.p and the host's object functions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "commands/map_listing.h"
#include "host.h"
#include "plugin/displacement_server.h"

namespace bench {

namespace {

// Gives map i a single entry, for point i, so the object holds count entries in all and the work
// grows with the number of maps, not with their contents.
std::shared_ptr<simhost::Mesh> onePointMaps(int count) {
  auto mesh = std::make_shared<simhost::Mesh>();
  mesh->points.assign(std::size_t(count), simhost::Point{0, 0, 0});
  const float offset[3] = {0, 1, 0};
  for (int i = 0; i < count; ++i)
    mesh->addMap(simhost::mapType("MORF"), "morph" + std::to_string(i), 3)
        .set(std::size_t(i), offset);
  return mesh;
}

void listManyMaps(benchmark::State &state) {
  int count = int(state.range(0));
  auto mesh = onePointMaps(count);
  for (auto _ : state) {
    // Host, server and scene are made anew in each iteration, so their set-up is timed too and no
    // listing finds state kept by the last. Only the mesh is shared.
    simhost::Host host;
    simhost::Item &object = host.scene().addItem(simhost::ItemKind::Object, "Maps");
    object.mesh = mesh;
    simhost::DisplacementServer server(host, KOVA_PLUGIN_PATH);
    simhost::SceneFile scene;
    scene.displaced.push_back({&object, "Kova", nullptr});
    auto lists = simhost::listMaps(host, server, scene);
    // The size test comes first, as it guards lists[0]. More maps than count are accepted, fewer
    // are an error.
    if (lists.size() != 1 || lists[0].morphMaps.size() < std::size_t(count))
      state.SkipWithError("the listing misses maps");
    benchmark::DoNotOptimize(lists.data());
  }
}

BENCHMARK(listManyMaps)
    ->Name("listMaps/onePointMaps")
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace bench
