#pragma once
// The subcommands of kova-host: each adds its own options and the callback that runs it.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace simhost {

// What every subcommand may use: the options that come before or after the command, and the
// folder kova-host runs from. Read in the callbacks, which run once the whole line is parsed.
struct CommandContext {
  std::string plugin;
  std::string contentDir;
  std::filesystem::path program; // kova-host itself, absolute
  std::filesystem::path programDir;
};

using AddSubcommand = void (*)(CLI::App &app, const CommandContext &context);

void addMapsCommand(CLI::App &app, const CommandContext &context);
void addServersCommand(CLI::App &app, const CommandContext &context);
void addRunCommand(CLI::App &app, const CommandContext &context);
void addMddJoinCommand(CLI::App &app, const CommandContext &context);
void addUiCommand(CLI::App &app, const CommandContext &context);
void addServeCommand(CLI::App &app, const CommandContext &context);
void addFarmCommand(CLI::App &app, const CommandContext &context);
void addLipsyncCommand(CLI::App &app, const CommandContext &context);
void addCaptureCommand(CLI::App &app, const CommandContext &context);

// Every subcommand, in the order `--help` lists them: a new command is one row here.
inline constexpr AddSubcommand subcommands[] = {
    addMapsCommand,  addServersCommand, addRunCommand,     addMddJoinCommand, addUiCommand,
    addServeCommand, addFarmCommand,    addLipsyncCommand, addCaptureCommand,
};

} // namespace simhost
