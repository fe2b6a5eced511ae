// Reading an object from its file, a chunk at a time, gives what parsing the
// same bytes in memory gives: the same meshes, or the same refusal with the
// same place. Real objects whole and cut short, and refusals of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../output/scratch_dir.h"
#include "io/lwo_reader.h"
#include "test_paths.h"

namespace {

using output_test::ScratchDir;

// Names relative to the test data. One that testdata() resolves to an empty string is passed over
// in the loop below.
const char *const kObjects[] = {
    "lwo/facegen/meshExportLwo.lwo",
    "lwo/assimp/LWO2/hierarchy.lwo",
    "lwo/assimp/LWO2/UglyVertexColors.lwo",
    "lwo/onthez-lwoloader/LWO3/Cube10-Morphs.lwo",
    "lwo/onthez-lwoloader/LWO3/Morph-Test.lwo",
};

// The stream-buffer iterators take each byte as it is, where formatted input would skip whitespace
// bytes. A file that does not open gives an empty vector.
std::vector<std::uint8_t> readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything a mesh holds, as text, for comparing two reads.
std::string describe(const simhost::LwoObject &object) {
  std::string text = object.formType;
  for (const simhost::LwoLayer &layer : object.layers) {
    const simhost::Mesh &mesh = layer.mesh;
    text += "\nlayer " + std::to_string(layer.number) + " " + layer.name + " parent " +
            std::to_string(layer.parent);
    for (const simhost::Point &p : mesh.points)
      for (float c : p)
        text += " " + std::to_string(c);
    for (const auto &polygon : mesh.polygons) {
      // The bar marks where a polygon starts: {0,1},{2} gives " | 0 1 | 2" and {0},{1,2} gives " |
      // 0 | 1 2", which would otherwise be the same text.
      text += " |";
      for (std::uint32_t index : polygon)
        text += " " + std::to_string(index);
    }
    for (const simhost::VertexMap &map : mesh.vmaps) {
      text += "\nmap " + simhost::mapTypeText(map.type()) + " " + map.name() + " " +
              std::to_string(map.dim());
      // Points are listed in entry order, so two maps with equal values but another order of
      // entries give different texts.
      for (std::uint32_t point : map.points()) {
        text += " " + std::to_string(point) + ":";
        // A map of dimension 0 runs no turn here, so the result of get() is not touched for it.
        for (int i = 0; i < map.dim(); ++i)
          text += " " + std::to_string(map.get(point)[i]);
      }
    }
  }
  return text;
}

// The read is passed as a callable so that it runs inside the try. A refusal becomes text and
// compares like a result; an exception of another type escapes and fails the test.
template <class Read> std::string outcome(Read read) {
  try {
    return describe(read());
  } catch (const simhost::LwoError &error) {
    return std::string("refused: ") + error.what();
  }
}

TEST(LwoFileRead, TheFileReadsAsItsBytesParseWholeAndCutShort) {
  ScratchDir dir;
  std::string path = dir.file("object.lwo");
  for (const char *name : kObjects) {
    std::string source = testing_paths::testdata(name);
    if (source.empty())
      continue;
    std::vector<std::uint8_t> whole = readBytes(source);
    // 12 bytes hold the form's ID, size and type, and 20 also the first chunk's ID and size; 11
    // and 19 stop one byte short of these.
    std::vector<std::size_t> cuts = {whole.size(), 0, 3, 11, 12, 19, 20};
    // 39 more cuts at even steps: a file of 4000 bytes is cut at 100, 200 and so on up to 3900.
    for (std::size_t i = 1; i < 40; ++i)
      cuts.push_back(i * whole.size() / 40);
    for (std::size_t cut : cuts) {
      std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
      // The temporary stream closes at the end of this statement, so the bytes are on file before
      // readLwo opens it. Opening truncates, so nothing of a longer earlier cut remains.
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
      // parseLwo gets the same path as its name for the data, since refusals carry that name and
      // the two texts must match in full.
      EXPECT_EQ(outcome([&] { return simhost::readLwo(path); }),
                outcome([&] { return simhost::parseLwo(bytes.data(), bytes.size(), path); }))
          << name << " cut at " << cut;
    }
  }
}

TEST(LwoFileRead, WhatIsNoRegularFileIsRefusedWithTheReason) {
  ScratchDir dir;
  struct Case {
    std::string path;
    const char *reason;
  } cases[] = {
      {dir.file("missing.lwo"), "No such file or directory"},
      {dir.path().string(), "is a directory, not a file"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(outcome([&] { return simhost::readLwo(c.path); }),
              "refused: " + c.path + ": cannot read the file: " + c.reason);
}

} // namespace
