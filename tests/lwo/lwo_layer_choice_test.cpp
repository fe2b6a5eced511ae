/*
 * Checks which layer of an in-memory object chooseLayer returns, without reading a file. makeLayer
 * builds layers that differ in number, point count and maps, and makeObject wraps them in the
 * given order. The tests pass either -1, which asks for the default, or a layer number, and
 * recognise the chosen layer by its number or point count. A number that no layer has must raise
 * LwoError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "io/lwo_reader.h"

namespace {

using simhost::chooseLayer;
using simhost::LwoLayer;
using simhost::LwoObject;
using simhost::mapType;

// A layer description: number, point count and the map types it holds
// ("MORF" with entries, "morf-empty" for a MORF map without any).
LwoLayer makeLayer(int number, std::size_t points, std::vector<std::string> maps = {}) {
  LwoLayer layer;
  layer.number = number;
  layer.mesh.points.resize(points);
  for (const std::string &kind : maps) {
    bool empty = kind == "morf-empty";
    char code[5] = {};
    // Copies at most four letters and adds no NUL; the zero-filled fifth byte ends the code.
    kind.copy(code, 4);
    simhost::VertexMap &map =
        layer.mesh.addMap(empty ? mapType("MORF") : mapType(code), kind, kind == "WGHT" ? 1 : 3);
    float values[3] = {1, 2, 3};
    if (!empty)
      map.set(0, values);
  }
  return layer;
}

LwoObject makeObject(std::vector<LwoLayer> layers) {
  return LwoObject{"LWO2", "choice.lwo", std::move(layers)};
}

TEST(LwoLayerChoice, DefaultPrefersMixableMapsThenPointsThenTheFirstLayer) {
  struct Case {
    const char *what;
    std::vector<LwoLayer> layers;
    int expectedNumber;
  };
  Case cases[] = {
      {"morph layer after plain ones",
       {makeLayer(1, 0), makeLayer(2, 4), makeLayer(3, 4, {"MORF"})},
       3},
      {"absolute morph counts", {makeLayer(1, 4, {"TXUV"}), makeLayer(2, 4, {"SPOT"})}, 2},
      {"weight map counts", {makeLayer(5, 4), makeLayer(6, 4, {"WGHT"})}, 6},
      {"first of two with maps", {makeLayer(7, 4, {"MORF"}), makeLayer(8, 4, {"SPOT"})}, 7},
      {"map without entries does not count",
       {makeLayer(1, 0), makeLayer(2, 4, {"morf-empty"}), makeLayer(3, 4)},
       2},
      {"other map types do not count", {makeLayer(1, 0), makeLayer(2, 3, {"TXUV"})}, 2},
      {"no points anywhere", {makeLayer(9, 0), makeLayer(4, 0)}, 9},
  };
  for (Case &c : cases) {
    // Moving takes the layers out of the case, so c is not const; what and expectedNumber stay
    // usable below.
    LwoObject object = makeObject(std::move(c.layers));
    EXPECT_EQ(chooseLayer(object, -1).number, c.expectedNumber) << c.what;
  }
}

TEST(LwoLayerChoice, ByNumberTakesTheFirstLayerWithThatNumber) {
  // Point counts tell the two layers numbered 3 apart: 1 for the first, 5 for the second. Number 0
  // sits at index 1, so a number is not an index.
  LwoObject object = makeObject({makeLayer(3, 1), makeLayer(0, 2), makeLayer(3, 5)});
  EXPECT_EQ(chooseLayer(object, 0).mesh.points.size(), 2u);
  EXPECT_EQ(chooseLayer(object, 3).mesh.points.size(), 1u);
}

TEST(LwoLayerChoice, UnknownNumberNamesTheFileAndTheLayers) {
  LwoObject object = makeObject({makeLayer(3, 1), makeLayer(4, 2)});
  // -2 shows that -1 alone stands for the default here: another negative number is looked up and
  // refused.
  for (int number : {7, -2}) {
    try {
      chooseLayer(object, number);
      ADD_FAILURE() << "layer " << number << " was found";
    } catch (const simhost::LwoError &error) {
      EXPECT_EQ(std::string(error.what()),
                "choice.lwo: no layer " + std::to_string(number) + " (the object has layers 3, 4)");
    }
  }
}

} // namespace
