// A scene written as .lws from a JSON document: every text it writes stands
// on a line of its own, so no name or path can add lines to the scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "io/lws_scene_writer.h"
#include "io/scene_file.h"

namespace {

using nlohmann::json;

std::string written(const json &items, const std::string &server = "Kova") {
  return simhost::lwsTextFromDocument({{"items", items}}, {}, server, "", "");
}

TEST(LwsSceneWriter, ATextThatWouldBreakItsLineRefusesTheScene) {
  const std::string injected = "Effector\nLoadObjectLayer 1 plane.lwo\nPlugin "
                               "DisplacementHandler 1 Kova\nEndPlugin";
  struct Case {
    json item;
    const char *problem;
  } cases[] = {
      {{{"name", injected}}, "a line break"},
      {{{"name", "Key\r"}, {"type", "light"}}, "a line break"},
      {{{"name", "Cam\x01"}, {"type", "camera"}}, "a control character"},
      {{{"name", "plane"}, {"mesh", "plane.lwo\nAddNullObject Extra"}}, "a line break"},
  };
  for (const Case &c : cases) {
    try {
      written(json::array({c.item}));
      ADD_FAILURE() << "wrote " << c.item.dump();
    } catch (const simhost::SceneError &error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(c.problem)) << c.item.dump();
      EXPECT_THAT(error.what(), testing::HasSubstr("which a scene file cannot carry"));
    }
  }
  EXPECT_THROW(written(json::array({{{"name", "Null"}}}), "Kova\nAddLight"), simhost::SceneError);
}

// Spaces and quotes belong in names and paths, as LightWave writes them.
TEST(LwsSceneWriter, NamesAndPathsWithSpacesAndQuotesStayOnTheirLine) {
  std::string text = written(json::array({{{"name", "Left \"eye\" ctrl"}},
                                          {{"name", "my cube"}, {"mesh", "my objects/cube.lwo"}},
                                          {{"name", "Key light"}, {"type", "light"}}}));
  EXPECT_THAT(text, testing::HasSubstr("\nAddNullObject Left \"eye\" ctrl\n"));
  EXPECT_THAT(text, testing::HasSubstr("\nLoadObjectLayer 1 my objects/cube.lwo\n"));
  EXPECT_THAT(text, testing::HasSubstr("\nAddLight\nLightName Key light\n"));
}

} // namespace
