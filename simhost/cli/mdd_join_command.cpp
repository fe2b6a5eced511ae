// `kova-host mdd-join`: joins MDD pieces of consecutive frame ranges into one cache.
#include "cli/subcommand.h"

#include <memory>
#include <vector>

#include "commands/mdd_join.h"

namespace simhost {
namespace {

struct JoinOptions {
  std::vector<std::string> pieces;
  std::string joined;
};

} // namespace

void addMddJoinCommand(CLI::App &app, const CommandContext &context) {
  auto options = std::make_shared<JoinOptions>();
  auto *join = app.add_subcommand("mdd-join", "join MDD pieces of consecutive frame ranges");
  join->add_option("pieces", options->pieces, "the pieces, in frame order")->required();
  join->add_option("-o,--output", options->joined, "the joined MDD file")->required();
  join->callback(
      [options, &context] { joinMdd(options->pieces, options->joined, context.plugin); });
}

} // namespace simhost
