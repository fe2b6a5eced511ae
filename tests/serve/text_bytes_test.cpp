// Names of any bytes reach the page, the dump and the images as UTF-8, each
// byte that is not part of a well-formed character shown as U+FFFD, without
// failing: an object whose morph map is named in Latin-1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "../cli/host_runner.h"
#include "../lwo/lwo_bytes.h"
#include "panels/valid_utf8.h"
#include "serve/kova_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

// The UTF-8 encoding of U+FFFD. It stands apart because a hex escape swallows each hex digit after
// it, so expected texts are joined with + instead.
const std::string fffd = "\xEF\xBF\xBD";

// A cut character counts once for all its bytes: E2 82 before "z" could still have become a
// character, so the pair gives one mark. Bytes that can't begin or continue one count singly: ED
// allows only 80 to 9F next, so ED A0 80 gives three marks, and F4 90 80 80 gives four.
TEST(ValidUtf8, ReplacesEachMalformedPartOnce) {
  struct Case {
    const char *what;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"ASCII", "bulge", "bulge"},
      {"two-byte character", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"Latin-1", "caf\xE9 au lait", "caf" + fffd + " au lait"},
      {"cut after a lead byte", "caf\xC3", "caf" + fffd},
      {"cut inside a three-byte character", "a\xE2\x82", "a" + fffd},
      {"cut, then more text", "\xE2\x82z", fffd + "z"},
      {"overlong slash", "\xC0\xAF", fffd + fffd},
      {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"stray continuation", "\x80x", fffd + "x"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(simhost::validUtf8(c.bytes), c.shown) << c.what;
}

class TextBytes : public TestFolder {
protected:
  TextBytes() : TestFolder("kova-text-bytes") {}

  // Three points and a morph map named "caf\xE9" (Latin-1).
  std::string latinObject() {
    using namespace lwo_test;
    // The payload is the map type, the dimension 3, the zero-ended name, then one entry: point 1
    // moves by (0, 1, 0).
    Bytes map;
    map.id("MORF").u2(3).s0("caf\xE9").u2(1).vec(0, 1, 0);
    // The map's point numbers refer to the points chunk before it, so the order of the chunks
    // matters.
    Bytes file = form("LWO2", {layerChunk(0, ""), pointsChunk(3), chunk("VMAP", map)});
    std::string path = (dir / "latin.lwo").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned. Binary mode keeps the bytes untranslated.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(file.data.data()), std::streamsize(file.data.size()));
    return path;
  }
};

TEST_F(TextBytes, ThePageGetsTheNameWithAReplacementCharacter) {
  simhost::ServeOptions options;
  options.session.input = latinObject();
  options.session.plugin = testing_paths::pluginPath();
  simhost::KovaServer server(options);
  simhost::HttpRequest get{"GET", "/api/panels", {{"Host", "127.0.0.1"}}, "", "127.0.0.1", ""};
  simhost::HttpResponse panels = server.handle(get);
  ASSERT_EQ(panels.status, 200) << panels.body;
  json dump = json::parse(panels.body); // throws on a byte that is not UTF-8
  // dump() leaves non-ASCII characters unescaped by default, so the three bytes can be searched
  // for directly.
  EXPECT_NE(dump.dump().find("caf" + fffd), std::string::npos);

  simhost::HttpRequest act{"POST",
                           "/api/action",
                           {{"Host", "127.0.0.1"}, {"Content-Type", "application/json"}},
                           R"({"action": "frame 3"})",
                           "127.0.0.1",
                           ""};
  // The same server takes the action, so a name with a bad byte must not stop later requests
  // either.
  simhost::HttpResponse acted = server.handle(act);
  ASSERT_EQ(acted.status, 200) << acted.body;
  EXPECT_EQ(json::parse(acted.body)["frame"], 3);
}

TEST_F(TextBytes, UiWritesTheDumpAndTheImages) {
  std::string script = write("script.txt", "frame 2\n");
  HostRun run =
      kovaHost("ui '" + latinObject() + "' --script '" + script + "' --dump '" +
               (dir / "out/dump.json").string() + "' --png '" + (dir / "out/png").string() + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream dumped(dir / "out/dump.json");
  std::string text((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("caf" + fffd), std::string::npos);
  // is_empty throws when the folder doesn't exist, which also fails the test.
  EXPECT_FALSE(std::filesystem::is_empty(dir / "out/png"));
}

} // namespace
