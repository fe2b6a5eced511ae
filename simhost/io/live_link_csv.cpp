// Live Link Face CSV takes: "Timecode,BlendShapeCount," then one column per
// channel; each row's time comes from its timecode (hh:mm:ss:ff.fff with
// ff counted at the take's rate), so irregular rows keep their timing.
#include <cmath>

#include "io/capture_take.h"

namespace simhost {

namespace {

// Values of a blend shape lie in 0..1 and head rotations in radians; far
// larger numbers are a damaged file.
constexpr double kLargestChannelValue = 1e4;

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  while (true) {
    std::size_t comma = line.find(',', from);
    out.push_back(trimmed(line.substr(from, comma - from)));
    if (comma == std::string_view::npos)
      return out;
    from = comma + 1;
  }
}

// Whole seconds and the frame part apart, so that times an hour into the
// day keep their precision once the take's start is taken off.
struct Timecode {
  double seconds; // whole seconds of the day
  double frames;  // the frame field, fractional
  double since(const Timecode &start, double fps) const {
    return (seconds - start.seconds) + (frames - start.frames) / fps;
  }
};

std::optional<Timecode> timecodeOf(std::string_view text, double fps) {
  double parts[4];
  for (int i = 0; i < 4; ++i) {
    std::size_t colon = i < 3 ? text.find(':') : text.size();
    if (colon == std::string_view::npos)
      return std::nullopt;
    std::string_view part = text.substr(0, colon);
    if (part.empty() || (i < 3 && part.find_first_not_of("0123456789") != std::string_view::npos))
      return std::nullopt;
    std::optional<double> value = parseNumber(part);
    if (!value || *value < 0.0)
      return std::nullopt;
    parts[i] = *value;
    text = i < 3 ? text.substr(colon + 1) : std::string_view{};
  }
  if (parts[1] >= 60.0 || parts[2] >= 60.0 || parts[3] >= fps)
    return std::nullopt;
  return Timecode{(parts[0] * 60.0 + parts[1]) * 60.0 + parts[2], parts[3]};
}

} // namespace

CaptureTake parseLiveLinkCsv(std::string_view text, const std::string &name, double takeFps) {
  std::vector<TextLine> lines = splitLines(text);
  if (lines.empty())
    throw PerformanceError(name + ": the take is empty");
  std::vector<std::string_view> header = fields(lines[0].text);
  if (header.size() < 3 || header[0] != "Timecode" || header[1] != "BlendShapeCount")
    throw PerformanceError(name + ":1: expected the header \"Timecode,BlendShapeCount,...\"");
  CaptureTake take;
  take.format = "Live Link Face CSV";
  for (std::size_t c = 2; c < header.size(); ++c) {
    if (header[c].empty())
      throw PerformanceError(name + ":1: column " + std::to_string(c + 1) + " has no name");
    take.channels.push_back({std::string(header[c]), {}, {}});
  }
  std::optional<Timecode> first;
  double previous = 0.0;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    if (trimmed(lines[l].text).empty())
      continue;
    std::string where = name + ":" + std::to_string(lines[l].number);
    std::vector<std::string_view> row = fields(lines[l].text);
    if (row.size() != header.size())
      throw PerformanceError(where + ": " + std::to_string(row.size()) + " columns where the " +
                             "header names " + std::to_string(header.size()));
    std::optional<Timecode> timecode = timecodeOf(row[0], takeFps);
    if (!timecode)
      throw PerformanceError(where + ": " + shownText(row[0]) + " is not a timecode " +
                             "(hh:mm:ss:ff.fff at " + std::to_string(int(takeFps)) +
                             " frames per second)");
    if (!first)
      first = timecode;
    double time = timecode->since(*first, takeFps);
    if (time <= previous && take.channels[0].times.size() > 0)
      throw PerformanceError(where + ": the timecode " + std::string(row[0]) +
                             " does not come after the row before");
    previous = time;
    for (std::size_t c = 2; c < row.size(); ++c) {
      std::optional<double> value = parseNumber(row[c]);
      if (!value || std::fabs(*value) > kLargestChannelValue)
        throw PerformanceError(where + ": " + take.channels[c - 2].name + ": " + shownText(row[c]) +
                               " is not a channel value");
      take.channels[c - 2].times.push_back(time);
      take.channels[c - 2].values.push_back(*value);
    }
  }
  if (!first)
    throw PerformanceError(name + ": the take holds no rows");
  take.duration = previous;
  return take;
}

} // namespace simhost
