// The panel service's history of operations: bounded, so that a long session does not keep every
// operation it ever made, and never losing the latest ones.
#include <gtest/gtest.h>

#include <string>

#include "panels/panel_model.h"

namespace {

TEST(PanelHistory, KeepsTheLatestLinesWithinTwiceItsBound) {
  simhost::PanelModel panels;
  const std::size_t bound = simhost::PanelModel::kHistoryLines;
  const std::size_t written = 5 * bound + 3;
  for (std::size_t i = 0; i < written; ++i)
    panels.note("line " + std::to_string(i));
  const auto &history = panels.history();
  EXPECT_GE(history.size(), bound);
  EXPECT_LE(history.size(), 2 * bound);
  // The lines kept are the latest, in order, up to the last one written.
  EXPECT_EQ(history.back(), "line " + std::to_string(written - 1));
  EXPECT_EQ(history.front(), "line " + std::to_string(written - history.size()));
}

} // namespace
