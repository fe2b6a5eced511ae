// Saving over and over from `kova-host serve` must not grow its memory: 50
// saves of a scene of 100,489 points, the server's resident size measured
// after the first five (warm) and after the last.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "live_server.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

class SaveMemory : public TestFolder {
protected:
  SaveMemory() : TestFolder("kova-save-memory") {}

  // The example with its plane's points grown to a 317 x 317 grid; its
  // polygons and maps keep to the first points, as they were.
  std::string bigScene() {
    json scene = json::parse(std::ifstream(testing_paths::sourcePath("examples/example.json")));
    json points = json::array();
    for (int row = 0; row < 317; ++row)
      for (int column = 0; column < 317; ++column)
        points.push_back({column / 158.0 - 1.0, row / 158.0 - 1.0, 0.0});
    scene["items"][0]["mesh"]["points"] = std::move(points);
    return write("big.json", scene.dump());
  }
};

long save(const LiveServer &server) {
  int fd = connectTo(server.address(), server.port(), 60);
  sendSome(fd, "POST /api/save HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
               "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
  std::string answer = receiveAll(fd);
  ::close(fd);
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << answer;
  return server.residentBytes();
}

TEST_F(SaveMemory, FiftySavesStayWithinAFixedBound) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's quarantine holds freed memory on purpose";
#endif
  LiveServer server({bigScene(), "--save", (dir / "out/saved.json").string()});
  ASSERT_TRUE(server.started()) << server.startOutput();
  long warm = 0;
  for (int i = 1; i <= 5; ++i)
    warm = save(server);
  long last = warm;
  for (int i = 6; i <= 50; ++i)
    last = save(server);
  RecordProperty("residentAfter5Saves", std::to_string(warm));
  RecordProperty("residentAfter50Saves", std::to_string(last));
  EXPECT_LT(last - warm, 16l << 20) << "after 5 saves: " << warm << " bytes, after 50: " << last;
  EXPECT_EQ(json::parse(std::ifstream(dir / "out/saved.json"))["items"][0]["mesh"]["points"].size(),
            100489u);
}

} // namespace
