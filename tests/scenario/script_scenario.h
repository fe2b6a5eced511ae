// What the example-script scenarios share: a temporary folder, whole-file
// reads, a run of a scene over frames 0 to 60 with its MDD, and saved floats
// compared as the plug-in stores them.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "../cli/host_runner.h"
#include "state_builder.h"
#include "test_folder.h"

namespace scenario {

// A saved item with its floats as the plug-in reads them, so that 31.2 and
// the float the plug-in wrote for it compare equal.
inline json asFloats(json item) {
  if (item.is_object() && item.contains("f")) {
    json &f = item["f"];
    if (f.is_number())
      f = double(float(f.get<double>()));
    else
      for (json &v : f)
        v = double(float(v.get<double>()));
  }
  return item;
}

// A saved record as the hand-written form has it: envelope keys of time,
// value and shape (the plug-in's keys have no tension, continuity or bias),
// texture layers without their default full opacity.
inline json asWritten(json item) {
  if (item.is_object() && item.contains("envelope")) {
    for (json &key : item["envelope"]["keys"]) {
      for (const char *zero : {"tension", "continuity", "bias"})
        if (key.contains(zero) && key[zero] == 0.0)
          key.erase(zero);
      if (key.contains("params") && key["params"] == json({0.0, 0.0, 0.0, 0.0}))
        key.erase("params");
    }
  } else if (item.is_object() && item.contains("texture")) {
    for (json &layer : item["texture"]["layers"])
      if (layer.contains("opacity") && layer["opacity"] == 1.0)
        layer.erase("opacity");
  }
  return asFloats(item);
}

// The saved state of the scene's displaced object.
inline json &stateOf(json &scene) {
  for (json &item : scene["items"])
    if (item.contains("displacement"))
      return item["displacement"]["state"];
  throw std::runtime_error("no displacement in the scene");
}

class ScriptScenario : public TestFolder {
protected:
  explicit ScriptScenario(const std::string &prefix) : TestFolder(prefix) {}

  std::string at(const std::string &name) const { return (dir / name).string(); }
  static std::string example() { return testing_paths::sourcePath("examples/example.json"); }
  // Replays examples/ui/NAME.ui on the example scene (options such as
  // --fresh before it), saving saved.json; true when it ran and gave the
  // dump checked in beside the script.
  bool replayExample(const std::string &name, const std::string &options = "") {
    std::string script = testing_paths::sourcePath("examples/ui/" + name + ".ui");
    HostRun ui = kovaHost("ui '" + example() + "' " + options + " --script '" + script +
                          "' --save '" + at("saved.json") + "' --dump '" + at("dump.json") + "'");
    EXPECT_EQ(ui.status, 0) << ui.out;
    if (ui.status != 0)
      return false;
    json expected = readJson(testing_paths::sourcePath("examples/ui/" + name + ".dump.json"));
    EXPECT_EQ(readJson(at("dump.json")), expected);
    return true;
  }
  static std::string bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The run's lines, one per frame (the speed line left out), after it
  // wrote the positions into an MDD file.
  std::vector<std::string> run(const std::string &scene, const std::string &mdd) {
    HostRun cache = kovaHost("run '" + scene + "' --frames 0-60 --mdd '" + mdd + "'");
    EXPECT_EQ(cache.status, 0) << cache.out;
    HostRun printed = kovaHost("run '" + scene + "' --frames 0-60");
    EXPECT_EQ(printed.status, 0) << printed.out;
    std::vector<std::string> frames = lines(printed.out);
    if (!frames.empty())
      frames.pop_back();
    return frames;
  }
  // Runs both scenes (saved beside them as NAME.mdd) and checks they give
  // the same 61 frames and the same MDD bytes; the first scene's frames.
  std::vector<std::string> expectSameRuns(const std::string &scene, const std::string &other) {
    std::vector<std::string> first = run(at(scene + ".json"), at(scene + ".mdd"));
    std::vector<std::string> second = run(at(other + ".json"), at(other + ".mdd"));
    EXPECT_EQ(first.size(), 61u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(bytes(at(scene + ".mdd")), bytes(at(other + ".mdd")));
    return first;
  }
};

} // namespace scenario
