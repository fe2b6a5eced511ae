// Reading scene text whose shape once cost quadratic time: envelope keys
// (.lws and JSON) written last to first against first to last, and envelope
// blocks nested inside each other against the same number side by side.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/lws_envelope.h"
#include "io/lws_state_reader.h"
#include "scene/envelope_json.h"

namespace bench {

namespace {

constexpr int envelopeKeys = 100000;

// An envelope block of keys at frames 0 .. count - 1, in rising or falling
// order.
std::vector<std::string> envelopeLines(int count, bool falling) {
  std::vector<std::string> lines = {"{ Envelope", "  " + std::to_string(count)};
  for (int k = 0; k < count; ++k) {
    int frame = falling ? count - 1 - k : k;
    lines.push_back("  Key " + std::to_string(frame % 7) + " " + std::to_string(frame / 30.0) +
                    " 0 0 0 0 0 0 0");
  }
  lines.push_back("  Behaviors 1 1");
  lines.push_back("}");
  return lines;
}

void envelopeKeyOrder(benchmark::State &state) {
  std::vector<std::string> lines = envelopeLines(envelopeKeys, state.range(0) != 0);
  for (auto _ : state) {
    std::size_t at = 0;
    simhost::EnvelopeParse parse = simhost::parseEnvelopeBlock(lines, at);
    benchmark::DoNotOptimize(parse);
  }
}

void envelopeJsonKeyOrder(benchmark::State &state) {
  nlohmann::json keys = nlohmann::json::array();
  bool falling = state.range(0) != 0;
  for (int k = 0; k < envelopeKeys; ++k) {
    int frame = falling ? envelopeKeys - 1 - k : k;
    keys.push_back({{"time", frame / 30.0}, {"value", frame % 7}});
  }
  nlohmann::json envelope = {{"keys", keys}};
  for (auto _ : state) {
    simhost::Envelope read = simhost::envelopeFromJson(envelope, "/bench");
    benchmark::DoNotOptimize(read);
  }
}

// About 1 MB of state lines: envelopes nested one in the next, or side by
// side, each "{ Envelope" with its "}".
std::vector<std::string> stateLines(bool nested) {
  constexpr int blocks = 45000;
  std::vector<std::string> lines = {"{ Kova"};
  for (int b = 0; b < blocks; ++b) {
    lines.push_back("{ Envelope");
    if (!nested)
      lines.push_back("}");
  }
  if (nested)
    lines.insert(lines.end(), blocks, "}");
  lines.push_back("}");
  return lines;
}

void stateStructure(benchmark::State &state) {
  std::vector<std::string> lines = stateLines(state.range(0) != 0);
  for (auto _ : state) {
    simhost::AsciiStateReader reader(lines);
    benchmark::DoNotOptimize(reader);
  }
}

BENCHMARK(envelopeKeyOrder)
    ->Name("scene_text/envelope_keys/100000")
    ->ArgName("falling")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(envelopeJsonKeyOrder)
    ->Name("scene_text/envelope_json_keys/100000")
    ->ArgName("falling")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stateStructure)
    ->Name("scene_text/state_envelopes/45000")
    ->ArgName("nested")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace bench
