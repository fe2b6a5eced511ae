/*
 * Checks the built plug-in file from outside: its name, the symbols it exports and the descriptor
 * a host reads from it. The export check runs nm on the file and parses its output, while the
 * descriptor check opens the module through the loader.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "loader/module_loader.h"
#include "test_paths.h"

namespace {

// Defined dynamic symbols of the module, read with nm.
std::set<std::string> definedDynamicSymbols(const std::string &path) {
  std::set<std::string> names;
  std::string command = "nm -D --defined-only '" + path + "'";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    // Drops the line ending. On a blank line the search gives npos, and npos + 1 wraps to 0,
    // leaving an empty string.
    auto end = text.find_last_not_of("\r\n");
    text = text.substr(0, end + 1);
    auto space = text.find_last_of(' ');
    // The name is the last field of an nm line, after the address and type.
    names.insert(text.substr(space + 1));
  }
  pclose(pipe);
  return names;
}

TEST(ModuleFile, IsNamedKovaP) {
  // Seven is the length of "/kova.p", slash included, so a name such as "xkova.p" would fail.
  EXPECT_EQ(std::string(testing_paths::pluginPath()).substr(testing_paths::pluginPath().size() - 7),
            "/kova.p");
}

TEST(ModuleFile, ExportsOnlyTheDescriptor) {
  auto names = definedDynamicSymbols(testing_paths::pluginPath());
  // An empty set means that nm gave no output, which is a different failure from a wrong export.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names, std::set<std::string>{"_mod_descrip"});
}

TEST(ModuleFile, DescriptorReadThroughTheLoader) {
  auto module = simhost::LoadedModule::open(testing_paths::pluginPath());
  const ModuleDescriptor &d = module->descriptor();
  EXPECT_EQ(d.sysSync, 0x04121994u);
  EXPECT_EQ(d.sysVersion, 3u);
  EXPECT_EQ(d.sysMachine, 0x300u);
  EXPECT_EQ(module->serverData(), reinterpret_cast<void *>(4));
  ASSERT_NE(d.serverDefs, nullptr);
  EXPECT_STREQ(d.serverDefs[0].className, "DisplacementHandler");
  EXPECT_STREQ(d.serverDefs[0].name, "Kova");
  EXPECT_EQ(d.serverDefs[0].tagInfo, nullptr);
  EXPECT_STREQ(d.serverDefs[1].className, "DisplacementInterface");
  EXPECT_STREQ(d.serverDefs[1].name, "Kova");
  // A null class name ends the server list.
  EXPECT_EQ(d.serverDefs[2].className, nullptr);
}

} // namespace
