// The plug-in's own drawing on a panel, sent to the page compactly.
#include "serve/panel_drawing.h"

#include <cstdio>

namespace simhost {

namespace {

std::int32_t packed(const PanelPixel &pixel) {
  // Clamped so that a channel out of range cannot spill into its neighbour's bits: 300 becomes 255
  // and -5 becomes 0.
  auto channel = [](int value) { return std::int32_t(value < 0 ? 0 : value > 255 ? 255 : value); };
  return channel(pixel.r) << 16 | channel(pixel.g) << 8 | channel(pixel.b);
}

// FNV-1a over the bytes.
std::uint64_t fingerprint(const void *data, std::size_t size) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto *bytes = static_cast<const unsigned char *>(data);
  for (std::size_t i = 0; i < size; ++i)
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

} // namespace

std::vector<PixelRun> pixelRuns(const std::vector<PanelPixel> &pixels) {
  std::vector<PixelRun> runs;
  for (const PanelPixel &pixel : pixels) {
    std::int32_t rgb = packed(pixel);
    if (!runs.empty()) {
      PixelRun &last = runs.back();
      // Only the newest run may grow, which keeps the plotting order: x 4, 5, 6 in one colour give
      // a run of length 3 from 4, and plotting 5 again starts another. The sum is 64-bit so that a
      // run ending at the largest int32 does not overflow.
      if (last.y == pixel.y && last.rgb == rgb && std::int64_t(last.x) + last.length == pixel.x) {
        ++last.length;
        continue;
      }
    }
    runs.push_back({pixel.x, pixel.y, 1, rgb});
  }
  return runs;
}

PanelDrawing encodeDrawing(const PanelRecord &panel) {
  // Four int32 in 16 bytes also leave no padding, so the fingerprint covers pixel data alone.
  static_assert(sizeof(PixelRun) == 16, "four int32 per run, as the page reads them");
  std::vector<PixelRun> runs = pixelRuns(panel.pixels);
  std::size_t bytes = runs.size() * sizeof(PixelRun);
  // Sixteen hex digits and the terminating null.
  char version[17];
  std::snprintf(version, sizeof version, "%016llx",
                static_cast<unsigned long long>(fingerprint(runs.data(), bytes)));
  return {version, base64(runs.data(), bytes)};
}

std::string base64(const void *data, std::size_t size) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto *bytes = static_cast<const unsigned char *>(data);
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    // Three bytes make 24 bits, read as four 6-bit digits; missing bytes count as zero and their
    // digits become '='. The single byte 0x4D gives "TQ==".
    std::uint32_t group = std::uint32_t(bytes[i]) << 16;
    if (i + 1 < size)
      group |= std::uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < size)
      group |= bytes[i + 2];
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    out += i + 1 < size ? digits[group >> 6 & 63] : '=';
    out += i + 2 < size ? digits[group & 63] : '=';
  }
  return out;
}

} // namespace simhost
