// The per-point map services a displacement calls: look-up by name, select
// and read. Look-ups are remembered between calls, so these tests change
// names, buffers and maps under the mesh info and expect fresh answers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "services/handles.h"
#include "services/mesh_info.h"

namespace {

using simhost::mapType;

// The info is released through its own destroy function, which takes the info itself as argument.
// unique_ptr doesn't call this for a null pointer.
struct MeshInfoDeleter {
  void operator()(LWMeshInfo *info) const { info->destroy(info); }
};
using MeshInfoPtr = std::unique_ptr<LWMeshInfo, MeshInfoDeleter>;

// "smile" exists both as MORF and as SPOT with different values, while "frown" is only a MORF, so
// a look-up that ignores the type or the name gives a visibly wrong map. info is declared after
// mesh and so is destroyed first, while the mesh it was made from still exists.
class MeshInfoServices : public ::testing::Test {
protected:
  MeshInfoServices() {
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // These values are exact in binary, so the tests can compare floats with EXPECT_EQ. The arrays
    // end with the constructor, so set must copy them.
    const float smileValue[3] = {0.5f, 0.25f, -1.0f};
    mesh.addMap(mapType("MORF"), "smile", 3).set(1, smileValue);
    const float frownValue[3] = {-0.5f, 0.0f, 2.0f};
    mesh.addMap(mapType("MORF"), "frown", 3).set(2, frownValue);
    const float spotValue[3] = {7.0f, 8.0f, 9.0f};
    mesh.addMap(mapType("SPOT"), "smile", 3).set(1, spotValue);
    info.reset(simhost::newMeshInfo(&mesh));
  }

  // The array reference accepts only a four-letter literal plus its terminator; a type of another
  // length doesn't compile.
  void *lookUp(const char (&type)[5], const char *name) {
    return info->pntVLookup(info.get(), mapType(type), name);
  }
  // Asks the mesh directly instead of going through info, which gives the expected pointer for
  // each look-up.
  const simhost::VertexMap *mapOf(const char (&type)[5], const char *name) {
    return mesh.findMap(mapType(type), name);
  }

  simhost::Mesh mesh;
  MeshInfoPtr info;
};

// Neighbouring questions differ in type alone or in name alone, and the later rounds repeat them
// once answers may have been remembered. Misses must stay misses too. A null name or a null info
// gives null.
TEST_F(MeshInfoServices, LookUpAnswersByTypeAndNameEveryTime) {
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(lookUp("MORF", "smile"), mapOf("MORF", "smile"));
    EXPECT_EQ(lookUp("SPOT", "smile"), mapOf("SPOT", "smile"));
    EXPECT_EQ(lookUp("MORF", "frown"), mapOf("MORF", "frown"));
    EXPECT_EQ(lookUp("SPOT", "frown"), nullptr);
    EXPECT_EQ(lookUp("MORF", "<base>"), nullptr);
  }
  EXPECT_EQ(lookUp("MORF", nullptr), nullptr);
  EXPECT_EQ(info->pntVLookup(nullptr, mapType("MORF"), "smile"), nullptr);
}

// Both strings live through the whole test, so their addresses stay fixed. The first two calls set
// up the order smile, frown; the checks then ask frown twice before smile, so an answer guessed
// from the earlier order would be wrong.
TEST_F(MeshInfoServices, LookUpsInAnotherOrderGetTheirOwnAnswers) {
  std::string smile = "smile", frown = "frown";
  lookUp("MORF", smile.c_str());
  lookUp("MORF", frown.c_str());
  EXPECT_EQ(lookUp("MORF", frown.c_str()), mapOf("MORF", "frown"));
  EXPECT_EQ(lookUp("MORF", frown.c_str()), mapOf("MORF", "frown"));
  EXPECT_EQ(lookUp("MORF", smile.c_str()), mapOf("MORF", "smile"));
  EXPECT_EQ(lookUp("SPOT", smile.c_str()), mapOf("SPOT", "smile"));
}

TEST_F(MeshInfoServices, ABufferRewrittenWithAnotherNameGetsThatName) {
  char name[16] = "smile";
  EXPECT_EQ(lookUp("MORF", name), mapOf("MORF", "smile"));
  // The address stays the same while the text changes, so a remembered answer can't rest on the
  // pointer alone. "smil" then checks that a mere beginning of a stored name doesn't match.
  std::strcpy(name, "frown");
  EXPECT_EQ(lookUp("MORF", name), mapOf("MORF", "frown"));
  std::strcpy(name, "smil");
  EXPECT_EQ(lookUp("MORF", name), nullptr);
  std::strcpy(name, "smile");
  EXPECT_EQ(lookUp("MORF", name), mapOf("MORF", "smile"));
}

TEST_F(MeshInfoServices, AMapAddedLaterIsFound) {
  const char *name = "blink";
  // This miss must not outlive the addMap below: the same pointer has to find the new map
  // afterwards.
  EXPECT_EQ(lookUp("MORF", name), nullptr);
  mesh.addMap(mapType("MORF"), "blink", 3);
  EXPECT_EQ(lookUp("MORF", name), mapOf("MORF", "blink"));
  EXPECT_EQ(lookUp("MORF", "smile"), mapOf("MORF", "smile"));
}

// A scan asks, map after map, for the map as MORF and as SPOT at every
// point: rounds of new questions after the older ones.
TEST_F(MeshInfoServices, MapByMapScansGetTheRightAnswers) {
  std::vector<std::string> names;
  // Odd entries are fifty separate strings with equal text, and even ones such as "other 0" match
  // no map. Pointers are taken only after the vector is full, since growing it could move the
  // strings.
  for (int i = 0; i < 100; ++i)
    names.push_back(i % 2 ? "smile" : "other " + std::to_string(i));
  for (const std::string &name : names)
    for (int point = 0; point < 3; ++point) {
      ASSERT_EQ(lookUp("MORF", name.c_str()), mapOf("MORF", name.c_str())) << name;
      ASSERT_EQ(lookUp("SPOT", name.c_str()), mapOf("SPOT", name.c_str())) << name;
    }
}

TEST_F(MeshInfoServices, ManyDistinctBuffersAllGetTheRightAnswer) {
  std::vector<std::string> names;
  // Entries go round in threes: 0 is "smile", 1 is "frown", 2 is "nothing 2", which no map has. In
  // the second round each buffer comes back after 299 others have been asked.
  for (int i = 0; i < 300; ++i)
    names.push_back(i % 3 == 0 ? "smile" : i % 3 == 1 ? "frown" : "nothing " + std::to_string(i));
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 300; ++i) {
      const simhost::VertexMap *expected = i % 3 == 0   ? mapOf("MORF", "smile")
                                           : i % 3 == 1 ? mapOf("MORF", "frown")
                                                        : nullptr;
      ASSERT_EQ(lookUp("MORF", names[std::size_t(i)].c_str()), expected) << "name " << i;
    }
}

TEST_F(MeshInfoServices, GetReadsTheSelectedMapsPointOnly) {
  // The map has three values, so the fourth float is a guard that must still be -7 after a
  // successful read.
  float values[4] = {-7, -7, -7, -7};
  EXPECT_EQ(info->pntVSelect(info.get(), lookUp("MORF", "smile")), 3);
  EXPECT_EQ(info->pntVGet(info.get(), simhost::toPointId(0), values), 0);
  EXPECT_EQ(values[0], -7.0f) << "a point without a value leaves the buffer alone";
  EXPECT_NE(info->pntVGet(info.get(), simhost::toPointId(1), values), 0);
  EXPECT_EQ(values[0], 0.5f);
  EXPECT_EQ(values[1], 0.25f);
  EXPECT_EQ(values[2], -1.0f);
  EXPECT_EQ(values[3], -7.0f);
  // The points are numbered 0 to 2, so 3 is the first number past the end.
  EXPECT_EQ(info->pntVGet(info.get(), simhost::toPointId(3), values), 0) << "beyond the points";

  // Selecting null answers dimension 0 and drops the earlier selection: point 1, readable a moment
  // ago, now gives 0.
  EXPECT_EQ(info->pntVSelect(info.get(), nullptr), 0);
  EXPECT_EQ(info->pntVGet(info.get(), simhost::toPointId(1), values), 0);
}

// Every dimension copies exactly its own floats, whatever the grouping.
TEST_F(MeshInfoServices, GetCopiesExactlyTheMapsDimension) {
  for (int dim = 1; dim <= 7; ++dim) {
    std::vector<float> stored;
    // The values differ between dimensions and places; dimension 3 stores 30, 31 and 32, so a
    // swapped or stale float shows.
    for (int i = 0; i < dim; ++i)
      stored.push_back(float(dim * 10 + i));
    simhost::VertexMap &map = mesh.addMap(mapType("TEST"), "dim" + std::to_string(dim), dim);
    map.set(2, stored.data());
    // Two spare floats at the end catch a copy that runs past the dimension, for instance one that
    // moves floats in larger groups.
    std::vector<float> values(std::size_t(dim) + 2, -1.0f);
    ASSERT_EQ(info->pntVSelect(info.get(), &map), dim);
    ASSERT_NE(info->pntVGet(info.get(), simhost::toPointId(2), values.data()), 0);
    for (int i = 0; i < dim; ++i)
      EXPECT_EQ(values[std::size_t(i)], stored[std::size_t(i)]) << "dim " << dim << " value " << i;
    EXPECT_EQ(values[std::size_t(dim)], -1.0f) << "dim " << dim;
    EXPECT_EQ(values[std::size_t(dim) + 1], -1.0f) << "dim " << dim;
  }
}

} // namespace
