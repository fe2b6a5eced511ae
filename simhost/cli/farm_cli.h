// The farm command's words on kova-host's command line, kept beside the
// command so that main() only adds it and runs it.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "commands/farm_command.h"

namespace simhost {

class FarmCommandLine {
public:
  explicit FarmCommandLine(CLI::App &app);
  bool chosen() const { return bool(*command_); }
  // Runs the farm with kova-host's global options and its own path.
  void run(const std::string &plugin, const std::string &contentDir, const std::string &kovaHost);

private:
  CLI::App *command_;
  FarmOptions options_;
  std::string frames_;
};

} // namespace simhost
