// Real objects cut short or with bytes overwritten: each must be refused with
// an LwoError or read into meshes whose indices stay inside their points.
// Run under the sanitizer build, this is where stray reads would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "io/lwo_reader.h"
#include "test_paths.h"

namespace {

const char *const kObjects[] = {
    "lwo/facegen/meshExportLwo.lwo",
    "lwo/assimp/LWO2/hierarchy.lwo",
    "lwo/assimp/LWO2/box_2vc_1unused.lwo",
    "lwo/assimp/LWO2/UglyVertexColors.lwo",
    "lwo/assimp/LWO2/ModoExport_vertNormals.lwo",
    "lwo/assimp/LWO2/boxuv.lwo",
    "lwo/assimp/LWO2/nonplanar_polygon.lwo",
    "lwo/assimp/LWS/simple_cube.lwo",
    "lwo/onthez-lwoloader/LWO2/cube.lwo",
    "lwo/onthez-lwoloader/LWO3/Cube00-Basic.lwo",
    "lwo/onthez-lwoloader/LWO3/Cube10-Morphs.lwo",
    "lwo/onthez-lwoloader/LWO3/Cube12-AbsoluteMorph.lwo",
    "lwo/onthez-lwoloader/LWO3/Morph-Test.lwo",
};

std::vector<std::uint8_t> readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every prefix of a small file; the first 64 and 300 spread ones of a large.
std::vector<std::size_t> cutOffsets(std::size_t size) {
  std::vector<std::size_t> offsets;
  if (size <= 8192) {
    for (std::size_t cut = 0; cut < size; ++cut)
      offsets.push_back(cut);
    return offsets;
  }
  for (std::size_t cut = 0; cut < 64; ++cut)
    offsets.push_back(cut);
  for (std::size_t i = 0; i < 300; ++i)
    offsets.push_back(64 + i * (size - 64) / 300);
  return offsets;
}

std::string indexFault(const simhost::LwoObject &object) {
  for (const simhost::LwoLayer &layer : object.layers) {
    std::size_t points = layer.mesh.points.size();
    for (const auto &polygon : layer.mesh.polygons)
      for (std::uint32_t index : polygon)
        if (index >= points)
          return "polygon index " + std::to_string(index);
    for (const simhost::VertexMap &map : layer.mesh.vmaps)
      for (std::uint32_t point : map.points())
        if (point >= points)
          return "map " + map.name() + " point " + std::to_string(point);
  }
  return "";
}

// "" when the bytes are read soundly or refused with an LwoError.
std::string readFault(const std::vector<std::uint8_t> &bytes) {
  // A copy of exactly this size, so that the sanitizer sees any read past it.
  std::vector<std::uint8_t> exact(bytes);
  try {
    return indexFault(simhost::parseLwo(exact.data(), exact.size(), "damaged.lwo"));
  } catch (const simhost::LwoError &) {
    return "";
  } catch (const std::exception &error) {
    return std::string("unexpected exception: ") + error.what();
  }
}

void setFormSize(std::vector<std::uint8_t> &bytes) {
  if (bytes.size() < 8)
    return;
  std::uint32_t size = std::uint32_t(bytes.size() - 8);
  for (int i = 0; i < 4; ++i)
    bytes[std::size_t(4 + i)] = std::uint8_t(size >> (24 - 8 * i));
}

// Rewrites the size of the chunk that the cut runs through, so that the chunk
// itself looks whole and its contents end early.
void setCutChunkSize(std::vector<std::uint8_t> &bytes) {
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::size_t size = (std::size_t(bytes[at + 4]) << 24) | (std::size_t(bytes[at + 5]) << 16) |
                       (std::size_t(bytes[at + 6]) << 8) | std::size_t(bytes[at + 7]);
    std::size_t left = bytes.size() - at - 8;
    if (size > left) {
      for (int i = 0; i < 4; ++i)
        bytes[at + 4 + std::size_t(i)] = std::uint8_t(left >> (24 - 8 * i));
      return;
    }
    at += 8 + size + (size & 1);
  }
}

TEST(LwoDamagedFiles, EveryPrefixIsRefusedOrReadSoundly) {
  for (const char *file : kObjects) {
    std::string path = testing_paths::testdata(file);
    if (path.empty())
      continue;
    std::vector<std::uint8_t> whole = readBytes(path);
    for (std::size_t cut : cutOffsets(whole.size())) {
      std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
      EXPECT_EQ(readFault(prefix), "") << file << " cut at " << cut;
      // With the form size matching the cut, the chunks themselves are cut.
      setFormSize(prefix);
      EXPECT_EQ(readFault(prefix), "") << file << " cut at " << cut << ", form size adjusted";
      setCutChunkSize(prefix);
      EXPECT_EQ(readFault(prefix), "") << file << " cut at " << cut << ", chunk size adjusted";
    }
  }
}

// Each byte of the small LWO3 cube is set to three values; in the larger
// layered object each byte gets one of them in turn, to keep the run short.
TEST(LwoDamagedFiles, OverwrittenBytesAreRefusedOrReadSoundly) {
  const std::uint8_t values[] = {0x00, 0x7F, 0xFF};
  const std::pair<const char *, bool> files[] = {
      {"lwo/onthez-lwoloader/LWO3/Cube12-AbsoluteMorph.lwo", true},
      {"lwo/assimp/LWO2/hierarchy.lwo", false}};
  for (auto [file, everyValue] : files) {
    std::string path = testing_paths::testdata(file);
    if (path.empty())
      continue;
    std::vector<std::uint8_t> whole = readBytes(path);
    for (std::size_t at = 0; at < whole.size(); ++at)
      for (std::size_t v = 0; v < 3; ++v) {
        if (!everyValue && v != at % 3)
          continue;
        std::vector<std::uint8_t> damaged = whole;
        damaged[at] = values[v];
        EXPECT_EQ(readFault(damaged), "") << file << " byte " << at << " set to " << int(values[v]);
      }
  }
}

} // namespace
