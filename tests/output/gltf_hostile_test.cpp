/*
 * Gives damaged or awkward glTF files to loadGltf and checks that they are refused with a clear
 * message rather than a crash, a hang or a huge allocation. Most tests start from triangleFixture,
 * a small valid model, change its JSON document or its finished bytes, write the result to a
 * scratch folder and load it through loadError. That function turns the exception into text, so
 * the tests can compare messages. A refusal is expected to begin with the path of the model file,
 * and usually to name the faulty part of the document.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "gltf_fixture.h"
#include "io/gltf_reader.h"
#include "scratch_dir.h"

namespace {

using nlohmann::json;
using output_test::GltfFixture;
using output_test::ScratchDir;
using output_test::writeBytes;
using simhost::loadGltf;
using testing::HasSubstr;
using testing::StartsWith;

// One triangle with one target: accessors 0 POSITION, 1 target, 2 indices;
// one view each, in that order.
GltfFixture triangleFixture() {
  // The order of these calls fixes the accessor and view numbers that the tests below write out by
  // hand, such as accessors[1] for the target.
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
  int target = f.addVec3({0, 0, 1, 0, 0, 1, 0, 0, 1});
  int indices = f.addIndices({0, 1, 2});
  // The extra braces make primitives and targets arrays holding one object; the JSON library reads
  // a bare list of name and value pairs as an object.
  f.doc["meshes"].push_back({{"primitives",
                              {{{"attributes", {{"POSITION", position}}},
                                {"indices", indices},
                                {"targets", {{{"POSITION", target}}}}}}}});
  return f;
}

// The error a load gives, or "" when it loads.
std::string loadError(const std::string &path) {
  // Another exception type, such as the JSON library's own parse error, is not caught here and
  // fails the test, so the loader has to turn such errors into runtime_error.
  try {
    loadGltf(path);
    return "";
  } catch (const std::runtime_error &error) {
    return error.what();
  }
}

// The undamaged model must load, or the refusals below could come from the fixture instead of the
// damage.
TEST(GltfHostile, TheFixtureLoads) {
  GltfFixture f = triangleFixture();
  ScratchDir dir;
  writeBytes(dir.file("ok.glb"), f.glb());
  EXPECT_EQ(loadError(dir.file("ok.glb")), "");
}

TEST(GltfHostile, DocumentFaultsNameTheFileAndThePlace) {
  const std::string position = "meshes[0].primitives[0].attributes.POSITION (accessors[0]): ";
  struct Case {
    const char *name;
    std::function<void(GltfFixture &)> damage;
    std::string message;
  };
  // The point view holds 3 points of 12 bytes, 36 in all. A count of 4 needs 48 bytes and an
  // offset of 4 ends at byte 40, so both run past it; a stride of 8 is less than the 12 bytes of
  // one point.
  const Case cases[] = {
      {"integer positions", [](GltfFixture &f) { f.doc["accessors"][0]["componentType"] = 5123; },
       position + "expected VEC3 of floats"},
      {"2D positions", [](GltfFixture &f) { f.doc["accessors"][0]["type"] = "VEC2"; },
       position + "expected VEC3 of floats"},
      {"count beyond the view", [](GltfFixture &f) { f.doc["accessors"][0]["count"] = 4; },
       position + "4 elements from byte 0 run past the end of bufferViews[0]"},
      {"offset beyond the view", [](GltfFixture &f) { f.doc["accessors"][0]["byteOffset"] = 4; },
       position + "3 elements from byte 4 run past the end of bufferViews[0]"},
      {"view beyond the buffer",
       [](GltfFixture &f) { f.doc["bufferViews"][0]["byteLength"] = 1000; },
       position + "bufferViews[0] runs past the end of its buffer"},
      {"view offset beyond the buffer",
       [](GltfFixture &f) { f.doc["bufferViews"][0]["byteOffset"] = 100000; },
       position + "bufferViews[0] runs past the end of its buffer"},
      {"stride shorter than a point",
       [](GltfFixture &f) { f.doc["bufferViews"][0]["byteStride"] = 8; },
       position + "bufferViews[0] has a byteStride shorter than an element"},
      {"missing view", [](GltfFixture &f) { f.doc["accessors"][0]["bufferView"] = 99; },
       position + "no such bufferView 99"},
      {"missing accessor",
       [](GltfFixture &f) { f.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 99; },
       "meshes[0].primitives[0].attributes.POSITION (accessors[99]): no such accessor"},
      {"target count differs", [](GltfFixture &f) { f.doc["accessors"][1]["count"] = 2; },
       "meshes[0].primitives[0].targets[0].POSITION: 2 displacements for 3 points"},
      {"target not float", [](GltfFixture &f) { f.doc["accessors"][1]["componentType"] = 5121; },
       "meshes[0].primitives[0].targets[0].POSITION (accessors[1]): expected VEC3 of floats"},
      {"index beyond the points",
       [](GltfFixture &f) {
         // Both counts drop to 2 so that points and displacements still agree. Lowering the first
         // alone would add a second fault, 3 displacements for 2 points, which might be reported
         // instead. The indices remain 0, 1, 2, and 2 is now out of range.
         f.doc["accessors"][0]["count"] = 2;
         f.doc["accessors"][1]["count"] = 2;
       },
       "meshes[0].primitives[0].indices: index 2 is not below the point count 2"},
      {"partial triangle", [](GltfFixture &f) { f.doc["accessors"][2]["count"] = 2; },
       "meshes[0].primitives[0].indices: 2 corners do not make whole triangles"},
      {"float indices", [](GltfFixture &f) { f.doc["accessors"][2]["componentType"] = 5126; },
       "meshes[0].primitives[0].indices (accessors[2]): expected SCALAR of unsigned"},
      {"negative view offset", [](GltfFixture &f) { f.doc["bufferViews"][0]["byteOffset"] = -8; },
       "bufferViews[0].byteOffset: -8 is negative"},
      {"negative accessor offset",
       [](GltfFixture &f) { f.doc["accessors"][1]["byteOffset"] = -12; },
       "accessors[1].byteOffset: -12 is negative"},
      {"fractional count", [](GltfFixture &f) { f.doc["accessors"][0]["count"] = 2.5; },
       "accessors[0].count: 2.5 is not a whole number"},
      {"negative sparse offset",
       [](GltfFixture &f) {
         // Views 1 and 2 both exist, which leaves the negative offset as the fault to report.
         f.doc["accessors"][1]["sparse"] = {
             {"count", 1},
             {"indices", {{"bufferView", 2}, {"byteOffset", -4}, {"componentType", 5123}}},
             {"values", {{"bufferView", 1}}}};
       },
       "accessors[1].sparse.indices.byteOffset: -4 is negative"},
      {"glTF 1.0", [](GltfFixture &f) { f.doc["asset"]["version"] = "1.0"; },
       "asset.version: glTF 1.0 is not supported (only glTF 2.0 files are read)"},
      {"no meshes", [](GltfFixture &f) { f.doc["meshes"] = json::array(); },
       "the file has no meshes"},
      // Zeros for a trillion points: refused before anything is allocated.
      {"huge implicit accessor",
       [](GltfFixture &f) {
         // With its view removed, the accessor has no stored bytes to check the count against. As
         // floats, the points would take 12 trillion bytes.
         f.doc["accessors"][0].erase("bufferView");
         f.doc["accessors"][0]["count"] = 1000000000000ull;
       },
       "meshes[0].primitives[0].attributes.POSITION: more data than a file of this size can "
       "hold"},
      // Many small targets over many (implicit) points elsewhere in the mesh.
      {"many maps over many points",
       [](GltfFixture &f) {
         // This becomes accessors[3], after the fixture's 0 to 2, and is the POSITION of the
         // primitive added below.
         f.doc["accessors"].push_back(
             {{"componentType", 5126}, {"type", "VEC3"}, {"count", 3000000}});
         // Mode 0 draws separate points, so this primitive needs no indices.
         json points = {{"attributes", {{"POSITION", 3}}}, {"mode", 0}};
         f.doc["meshes"][0]["primitives"].push_back(points);
         // Twenty empty targets take a few bytes in the file, but a map over the whole mesh needs
         // a displacement for 3,000,003 points: about 36 MB each and 720 MB together. Points and
         // targets look modest when checked apart, so the limit has to cover their product.
         json targets = json::array();
         for (int i = 0; i < 20; ++i)
           targets.push_back(json::object());
         f.doc["meshes"][0]["primitives"][0]["targets"] = targets;
       },
       "the morph targets: more data than a file of this size can hold"},
  };
  for (const Case &c : cases) {
    // A fresh fixture for each case keeps the damage from adding up. The bytes are made after the
    // damage, so the file around the altered JSON is still well formed.
    GltfFixture f = triangleFixture();
    c.damage(f);
    ScratchDir dir;
    const std::string path = dir.file("damaged.glb");
    writeBytes(path, f.glb());
    std::string error = loadError(path);
    // A file that loads gives an empty text and fails here too, so this also checks that the
    // damage was refused.
    EXPECT_THAT(error, StartsWith(path + ": ")) << c.name;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.name;
  }
}

TEST(GltfHostile, SparseFaults) {
  struct Case {
    const char *name;
    int count;
    std::uint32_t index;
    int indexOffset;
    const char *message;
  };
  // The target has 3 elements, so sparse indices run from 0 to 2 and the entry count from 1 to 3.
  // In the last case the index view is 4 bytes long, and starting at byte 4 leaves no room for the
  // one index.
  const Case cases[] = {
      {"index beyond the count", 1, 3, 0, "sparse index 3 is not below the count 3"},
      {"more entries than elements", 4, 0, 0, "sparse.count 4 is not within 1..3"},
      {"no entries", 0, 0, 0, "sparse.count 0 is not within 1..3"},
      {"indices past their view", 1, 0, 4, "sparse.indices: 1 elements from byte 4 run past"},
  };
  for (const Case &c : cases) {
    GltfFixture f = triangleFixture();
    // The views are sized for a single entry: one 4-byte index and one 12-byte displacement. The
    // case with 4 entries therefore overruns them as well, and its expected message requires the
    // count to be checked first.
    std::size_t indexOffset = f.addUnsigned({c.index}, 4);
    int indexView = f.addView(indexOffset, 4);
    std::size_t valueOffset = f.addFloats({1, 1, 1});
    int valueView = f.addView(valueOffset, 12);
    f.doc["accessors"][1]["sparse"] = {
        {"count", c.count},
        {"indices",
         {{"bufferView", indexView}, {"byteOffset", c.indexOffset}, {"componentType", 5125}}},
        {"values", {{"bufferView", valueView}}}};
    ScratchDir dir;
    writeBytes(dir.file("sparse.glb"), f.glb());
    EXPECT_THAT(loadError(dir.file("sparse.glb")),
                HasSubstr("meshes[0].primitives[0].targets[0].POSITION (accessors[1]): " +
                          std::string(c.message)))
        << c.name;
  }
}

// Every cut of a binary file is refused with a message: the header's length
// no longer matches, or the JSON or binary chunk is short.
TEST(GltfHostile, EveryTruncationOfABinaryFileIsRefused) {
  std::vector<unsigned char> whole = triangleFixture().glb();
  ScratchDir dir;
  // Runs from an empty file to one byte short of the whole; the full size is left out because that
  // file loads.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    // A new name each time: rewriting one file makes the file system flush it.
    const std::string path = dir.file("cut" + std::to_string(size) + ".glb");
    writeBytes(path,
               std::vector<unsigned char>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
    EXPECT_THAT(loadError(path), StartsWith(path + ": ")) << "cut at " << size;
  }
}

// Damage anywhere may or may not leave a loadable file, but never a crash.
TEST(GltfHostile, OverwrittenBytesNeverCrash) {
  std::vector<unsigned char> whole = triangleFixture().glb();
  ScratchDir dir;
  // 0x39 is the character 9. Written over a digit in the JSON, it can leave a readable document
  // with a larger count, offset or index, which gets further into the loader than broken syntax
  // does.
  for (unsigned char value : {0x00, 0xFF, 0x39}) {
    for (std::size_t at = 0; at < whole.size(); ++at) {
      // The value is written in decimal, so byte 10 set to 0x39 gives "57at10.glb" and names do
      // not repeat.
      const std::string path = dir.file(std::to_string(value) + "at" + std::to_string(at) + ".glb");
      std::vector<unsigned char> damaged = whole;
      damaged[at] = value;
      writeBytes(path, damaged);
      std::string error = loadError(path);
      // Some changes are harmless, such as a different coordinate or a byte that already had this
      // value, so loading is accepted. If the load fails, the message must still name the file.
      if (!error.empty()) {
        EXPECT_THAT(error, StartsWith(path + ": "));
      }
    }
  }
}

TEST(GltfHostile, MalformedTextFiles) {
  struct Case {
    const char *name;
    std::string text;
    const char *message;
  };
  // The deep cases guard against code that recurses once per level and could exhaust the stack.
  // The second hides its brackets in extras, which the model does not need, so the limit has to
  // hold for the whole document and not just the parts that are used.
  const Case cases[] = {
      {"empty", "", ""},
      {"cut JSON", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [", ""},
      {"array", "[]", ""},
      {"not JSON", "solid cube\nfacet normal 0 0 1\n", ""},
      {"no asset", "{\"meshes\": []}", ""},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'),
       "JSON nested more than"},
      {"deep extras",
       "{\"asset\": {\"version\": \"2.0\"}, \"extras\": " + std::string(5000, '[') +
           std::string(5000, ']') + "}",
       "JSON nested more than"},
      {"no buffer file",
       "{\"asset\": {\"version\": \"2.0\"}, \"buffers\": [{\"uri\": \"gone.bin\", "
       "\"byteLength\": 12}]}",
       "gone.bin"},
  };
  for (const Case &c : cases) {
    ScratchDir dir;
    const std::string path = dir.file("bad.gltf");
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // load opens it.
    std::ofstream(path, std::ios::binary) << c.text;
    std::string error = loadError(path);
    EXPECT_THAT(error, StartsWith(path + ": ")) << c.name;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.name;
  }
}

TEST(GltfHostile, BuffersThatWouldMultiplyOrBlock) {
  ScratchDir dir;
  // Two buffers naming one file.
  {
    GltfFixture f = triangleFixture();
    f.writeGltf(dir.file("twice.gltf"), "data.bin");
    // Copied after writeGltf, when the buffer entry carries its uri, so both entries name
    // data.bin. The document is then written again over the first one.
    json second = f.doc["buffers"][0];
    f.doc["buffers"].push_back(second);
    std::ofstream(dir.file("twice.gltf")) << f.doc.dump();
    EXPECT_THAT(loadError(dir.file("twice.gltf")), HasSubstr("named by more than one buffer"));
  }
  // Two buffers claiming the binary chunk of a .glb.
  {
    GltfFixture f = triangleFixture();
    // Without a uri this buffer can only mean the binary chunk, which belongs to the first buffer.
    f.doc["buffers"].push_back({{"byteLength", 4}});
    writeBytes(dir.file("twice.glb"), f.glb());
    EXPECT_THAT(loadError(dir.file("twice.glb")),
                HasSubstr("buffers[1]: only the first buffer may use the binary chunk"));
  }
  // A pipe with no writer would block a plain open.
  {
    GltfFixture f = triangleFixture();
    f.writeGltf(dir.file("pipe.gltf"), "pipe.bin");
    // writeGltf has just made a regular file of this name, and mkfifo fails if the name is taken.
    std::filesystem::remove(dir.file("pipe.bin"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.bin").c_str(), 0600), 0);
    EXPECT_THAT(loadError(dir.file("pipe.gltf")), HasSubstr("pipe.bin"));
  }
  // Buffers outside the model's folder, however they are named.
  std::filesystem::create_directory(dir.file("model"));
  // As long as the byteLength of 72 set below, so a short file is not a reason for the refusal.
  std::ofstream(dir.file("outside.bin")) << std::string(72, 'x');
  // Links inside the folder that lead out of it.
  std::filesystem::create_directory_symlink("..", dir.file("model/up"));
  // A relative link is resolved from the folder that holds it, so this one leads from model to the
  // outside.bin beside that folder.
  std::filesystem::create_symlink("../outside.bin", dir.file("model/link.bin"));
  // An absolute uri is read inside the folder too, where nothing is.
  const std::pair<std::string, std::string> escapes[] = {
      {"up/outside.bin", "lies outside the model's folder"},
      {"link.bin", "lies outside the model's folder"},
      {"../outside.bin", "lies outside the model's folder"},
      {"sub/../../outside.bin", "lies outside the model's folder"},
      {"%2e%2e/outside.bin", "lies outside the model's folder"},
      {dir.file("outside.bin"), "File not found : " + dir.file("outside.bin")},
  };
  // The first two uris contain no "..", so the links must be resolved to see where they lead.
  // "%2e%2e" turns into ".." once decoded, so the check has to follow the decoding.
  // "sub/../../outside.bin" goes down one level and up two, ending outside although it begins
  // inside.
  for (const auto &[uri, message] : escapes) {
    GltfFixture f = triangleFixture();
    // Writes a complete model with a real buffer first; the uri and length are then replaced, so
    // the location is what differs between the cases.
    f.writeGltf(dir.file("model/escape.gltf"), "escape.bin");
    f.doc["buffers"][0]["uri"] = uri;
    f.doc["buffers"][0]["byteLength"] = 72;
    std::ofstream(dir.file("model/escape.gltf")) << f.doc.dump();
    std::string error = loadError(dir.file("model/escape.gltf"));
    EXPECT_THAT(error, StartsWith(dir.file("model/escape.gltf") + ": ")) << uri;
    EXPECT_THAT(error, HasSubstr(std::filesystem::path(uri).filename().string())) << uri;
    EXPECT_THAT(error, HasSubstr(message)) << uri;
  }
  // A model reached through a link to its folder, with a buffer linked
  // within it, is read.
  {
    GltfFixture f = triangleFixture();
    f.writeGltf(dir.file("model/linked.gltf"), "real.bin");
    std::filesystem::create_symlink("real.bin", dir.file("model/alias.bin"));
    f.doc["buffers"][0]["uri"] = "alias.bin";
    std::ofstream(dir.file("model/linked.gltf")) << f.doc.dump();
    // The model's folder now has two paths. Comparing a resolved buffer path with the unresolved
    // "shortcut" would wrongly refuse this model, so both sides need resolving.
    std::filesystem::create_directory_symlink("model", dir.file("shortcut"));
    EXPECT_EQ(loadError(dir.file("shortcut/linked.gltf")), "");
  }
  // Here the model file itself is a pipe. It has to be recognised before a plain open, which would
  // wait for a writer and hang the test.
  ASSERT_EQ(::mkfifo(dir.file("object.gltf").c_str(), 0600), 0);
  EXPECT_THAT(loadError(dir.file("object.gltf")), HasSubstr("not a regular file"));
  EXPECT_THAT(loadError(dir.path().string()), HasSubstr("is a directory"));
  EXPECT_THAT(loadError(dir.file("missing.gltf")), HasSubstr("cannot read"));
}

} // namespace
