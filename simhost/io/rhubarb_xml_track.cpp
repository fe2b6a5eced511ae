// Rhubarb Lip Sync's XML output: <mouthCue start="s" end="e">shape</mouthCue>
// elements inside <mouthCues>. Only those elements are read; the rest of the
// document (metadata, comments) is passed over.
#include <algorithm>

#include "io/lipsync_formats.h"

namespace simhost {

namespace {

// Line numbers for offsets met in increasing order, counted once.
class LineCounter {
public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  std::size_t lineOf(std::size_t offset) {
    line_ +=
        std::size_t(std::count(text_.begin() + long(counted_), text_.begin() + long(offset), '\n'));
    counted_ = offset;
    return line_;
  }

private:
  std::string_view text_;
  std::size_t counted_ = 0, line_ = 1;
};

// The value of attribute `name` inside the tag text, or nothing.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  std::size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    // The name must follow white space, so "end" is not found inside a longer name such as
    // "weekend". The tag text starts right after "<mouthCue", so a real attribute has a character
    // before it.
    bool wordStart = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' ||
                                tag[at - 1] == '\r');
    std::size_t after = at + name.size();
    while (after < tag.size() && (tag[after] == ' ' || tag[after] == '\t'))
      ++after;
    if (wordStart && after < tag.size() && tag[after] == '=') {
      std::size_t open = tag.find_first_of("\"'", after + 1);
      if (open == std::string_view::npos)
        return std::nullopt;
      // Only the same kind of quote closes the value, so the other kind may stand inside it.
      std::size_t close = tag.find(tag[open], open + 1);
      if (close == std::string_view::npos)
        return std::nullopt;
      return tag.substr(open + 1, close - open - 1);
    }
    at = after;
  }
  return std::nullopt;
}

} // namespace

LipsyncTrack parseRhubarbXml(std::string_view text, const std::string &name) {
  LipsyncTrack track;
  track.format = "Rhubarb XML";
  constexpr std::string_view open = "<mouthCue", close = "</mouthCue>";
  LineCounter lines(text);
  std::size_t at = 0;
  while ((at = text.find(open, at)) != std::string_view::npos) {
    std::size_t tagEnd = text.find('>', at);
    std::string where = name + ":" + std::to_string(lines.lineOf(at));
    // The search text is also the start of "<mouthCues", so the character after it decides; '\0'
    // stands for the end of the text.
    char next = at + open.size() < text.size() ? text[at + open.size()] : '\0';
    if (next == 's') { // <mouthCues>, the list
      at += open.size();
      continue;
    }
    if (tagEnd == std::string_view::npos)
      throw PerformanceError(where + ": the <mouthCue> tag is not closed");
    std::string_view tag = text.substr(at + open.size(), tagEnd - at - open.size());
    // A cue without its own end tag finds that of a later cue. The text between then contains that
    // cue's '<', and the shape check below refuses it.
    std::size_t endTag = text.find(close, tagEnd);
    if (endTag == std::string_view::npos)
      throw PerformanceError(where + ": <mouthCue> without </mouthCue>");
    auto start = attribute(tag, "start");
    auto end = attribute(tag, "end");
    if (!start || !end)
      throw PerformanceError(where + ": <mouthCue> needs start=\"...\" and end=\"...\"");
    std::string_view shape = trimmed(text.substr(tagEnd + 1, endTag - tagEnd - 1));
    if (shape.empty() || shape.find('<') != std::string_view::npos)
      throw PerformanceError(where + ": <mouthCue> holds no mouth shape");
    track.cues.push_back(
        {cueTime(*start, where), cueTime(*end, where), std::string(shape), where, false});
    // Going on behind the end tag keeps at growing, as LineCounter requires.
    at = endTag + close.size();
  }
  // A list with no cues gives an empty track; it is an error only when the list element is absent
  // too.
  if (track.cues.empty() && text.find("<mouthCues") == std::string_view::npos)
    throw PerformanceError(name + ": no <mouthCues> element (not a Rhubarb XML track)");
  return track;
}

} // namespace simhost
