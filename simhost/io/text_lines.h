// A text file's lines as spans into its bytes: one offset per line instead
// of a string per line, so a file of blank lines costs a few bytes a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace simhost {

class TextLines {
public:
  TextLines() = default;
  // starts: where each line begins in bytes, rising; each line runs to the
  // next one's start (or the end of the bytes), less its LF or CR LF.
  TextLines(std::vector<unsigned char> bytes, std::vector<std::uint32_t> starts)
      : bytes_(std::move(bytes)), starts_(std::move(starts)) {}

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // The line without its ending.
  std::string_view operator[](std::size_t line) const;
  // "\n", "\r\n", or "" for a last line without one.
  std::string_view ending(std::size_t line) const;

private:
  std::string_view withEnding(std::size_t line) const;

  std::vector<unsigned char> bytes_;
  std::vector<std::uint32_t> starts_;
};

} // namespace simhost
