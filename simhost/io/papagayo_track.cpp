// Papagayo projects (.pgo, "lipsync version 1"): the sound, its rate in
// frames per second and length, then voices of phrases of words of
// phonemes, each phoneme at a frame. The first voice becomes the track: a
// phoneme lasts until the next one of its word, the last until the word's
// last frame is over, and the gaps between words are "rest".
#include <cmath>

#include "io/lipsync_formats.h"

namespace simhost {

namespace {

// A whole number of things that each take at least one of the lines left:
// nothing for a fraction, a negative number or more than fit.
std::optional<std::size_t> countThatFits(std::optional<double> value, std::size_t lines) {
  if (!value || !(*value >= 0.0 && *value <= double(lines)) || *value != std::floor(*value))
    return std::nullopt;
  // The range test comes before this cast because converting a double too large for size_t is
  // undefined.
  return std::size_t(*value);
}

// A cursor that moves only forward through the project. where() names the line that next() handed
// out last, so a message about a line has to be built before the following next(). The returned
// views point into the constructor's text and name_ is a reference, so both must outlive this
// object.
class ProjectLines {
public:
  ProjectLines(std::string_view text, const std::string &name)
      : lines_(splitLines(text)), name_(name) {}

  // Blank lines are not skipped: each is handed out as an empty field, since the layout goes by
  // position.
  std::string_view next(const char *what) {
    if (at_ >= lines_.size())
      throw PerformanceError(name_ + ":" + std::to_string(lines_.size()) +
                             ": the project ends where " + what + " was expected");
    return trimmed(lines_[at_++].text);
  }
  std::string where() const {
    return name_ + ":" + std::to_string(at_ == 0 ? 1 : lines_[at_ - 1].number);
  }
  std::size_t left() const { return lines_.size() - at_; }

  // A count of what follows, each taking at least `linesEach` lines.
  std::size_t count(const char *what, std::size_t linesEach) {
    std::string_view text = next(what);
    std::optional<double> value = parseNumber(text);
    if (!value || *value < 0 || *value != std::floor(*value))
      throw PerformanceError(where() + ": " + shownText(text) + " is not a count of " + what);
    // The integer division rounds down: with 10 lines left and 4 for each item, at most 2 items
    // are accepted. This keeps a huge number in a short file from driving the loops; linesEach
    // must not be 0.
    std::optional<std::size_t> fits = countThatFits(value, left() / linesEach);
    if (!fits)
      throw PerformanceError(where() + ": " + shownText(text) + " " + what +
                             " do not fit in the lines that follow");
    return *fits;
  }
  // Accepts frame 0 and fractional frames. The upper limit is in seconds, so it is scaled by the
  // rate: at 24 fps it is frame 24,000,000.
  double frame(std::string_view text, double fps) {
    std::optional<double> value = parseNumber(text);
    if (!value || *value < 0 || *value > kLongestPerformance * fps)
      throw PerformanceError(where() + ": " + shownText(text) + " is not a frame");
    return *value;
  }

private:
  std::vector<TextLine> lines_;
  const std::string &name_;
  std::size_t at_ = 0;
};

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  // Trimming on every pass makes a run of spaces and tabs count as one gap, so no empty field is
  // produced.
  while (!(text = trimmed(text)).empty()) {
    std::size_t gap = text.find_first_of(" \t");
    out.push_back(text.substr(0, gap));
    text = gap == std::string_view::npos ? std::string_view{} : text.substr(gap);
  }
  return out;
}

struct TrackBuilder {
  LipsyncTrack &track;
  double fps;
  // Adds one phoneme in seconds, first filling the gap since the previous cue, or since time 0,
  // with "rest". At 24 fps, a cue that ended at frame 12 and one starting at frame 24 get a rest
  // from 0.5 s to 1 s between them. The 1e-9 tolerance keeps rounding from producing a sliver of
  // rest between adjoining cues.
  void add(double fromFrame, double toFrame, std::string_view shape, const std::string &where) {
    double start = fromFrame / fps, end = toFrame / fps;
    if (!track.cues.empty() && track.cues.back().end < start - 1e-9)
      track.cues.push_back({track.cues.back().end, start, "rest", where, false});
    else if (track.cues.empty() && start > 0.0)
      track.cues.push_back({0.0, start, "rest", where, false});
    track.cues.push_back({start, end, std::string(shape), where, false});
  }
};

} // namespace

LipsyncTrack parsePapagayoProject(std::string_view text, const std::string &name) {
  ProjectLines lines(text, name);
  LipsyncTrack track;
  track.format = "Papagayo project";
  // These two lines must exist to keep the position right, but their content is not examined here.
  lines.next("the version");
  lines.next("the sound file");
  std::string_view fpsText = lines.next("the frames per second");
  std::optional<double> fps = parseNumber(fpsText);
  // Every later frame number is divided by this rate, so zero and negative values must be stopped
  // before the first frame is read.
  if (!fps || *fps <= 0.0 || *fps > 1000.0)
    throw PerformanceError(lines.where() + ": " + shownText(fpsText) +
                           " is not a rate in frames per second");
  double soundFrames = lines.frame(lines.next("the sound's length"), *fps);
  TrackBuilder builder{track, *fps};
  // The least a voice takes is three lines: its name, its text and its phrase count. Only the
  // first is parsed, so the lines of later voices are counted as room but not checked.
  std::size_t voices = lines.count("voices", 3);
  for (std::size_t voice = 0; voice < voices && voice < 1; ++voice) {
    lines.next("the voice's name");
    lines.next("the voice's text");
    // Four lines are the least for a phrase: its text, first frame, last frame and word count.
    std::size_t phrases = lines.count("phrases", 4);
    for (std::size_t phrase = 0; phrase < phrases; ++phrase) {
      lines.next("the phrase's text");
      // The phrase's range is only validated; the cue times come from the words and their
      // phonemes.
      lines.frame(lines.next("the phrase's first frame"), *fps);
      lines.frame(lines.next("the phrase's last frame"), *fps);
      std::size_t wordCount = lines.count("words", 1);
      for (std::size_t word = 0; word < wordCount; ++word) {
        std::vector<std::string_view> fields = words(lines.next("a word"));
        // Kept now because reading the phonemes moves the cursor on; the cues and the messages
        // about the word should name the word's own line.
        std::string wordWhere = lines.where();
        if (fields.size() != 4)
          throw PerformanceError(wordWhere + ": expected \"word first last phonemes\"");
        double first = lines.frame(fields[1], *fps), last = lines.frame(fields[2], *fps);
        // The phoneme count is a field of the word's line, so count(), which would take a new
        // line, cannot be used. Each phoneme needs one of the lines left.
        std::optional<std::size_t> phonemes = countThatFits(parseNumber(fields[3]), lines.left());
        if (!phonemes)
          throw PerformanceError(wordWhere + ": " + shownText(fields[3]) +
                                 " phonemes do not fit in the lines that follow");
        if (last < first)
          throw PerformanceError(wordWhere + ": the word ends (frame " + std::string(fields[2]) +
                                 ") before it starts (frame " + std::string(fields[1]) + ")");
        std::vector<std::pair<double, std::string>> marks;
        for (std::size_t p = 0; p < *phonemes; ++p) {
          std::vector<std::string_view> mark = words(lines.next("a phoneme"));
          if (mark.size() != 2)
            throw PerformanceError(lines.where() + ": expected \"frame phoneme\"");
          marks.emplace_back(lines.frame(mark[0], *fps), std::string(mark[1]));
        }
        for (std::size_t m = 0; m < marks.size(); ++m) {
          // The marks are collected first because each end is the next mark's start. The word's
          // last frame is inclusive, hence the added 1: phonemes at frames 10 and 13 in a word
          // ending at frame 15 last 10 to 13 and 13 to 16.
          double end = m + 1 < marks.size() ? marks[m + 1].first : last + 1.0;
          builder.add(marks[m].first, end, marks[m].second, wordWhere);
        }
      }
    }
  }
  if (!track.cues.empty()) {
    double end = track.cues.back().end;
    // A "rest" of no length closes the track where the last cue ends; it is the only cue here
    // whose final flag is true. A track without cues gets none.
    track.cues.push_back({end, end, "rest", track.cues.back().where, true});
  }
  // The length comes from the sound, not from the cues, so it may differ from the end of the last
  // cue.
  track.duration = soundFrames / *fps;
  return track;
}

} // namespace simhost
