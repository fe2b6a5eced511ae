// One binary body for a frame move: its head and its points.
#include "serve/frame_answer.h"

#include <cstdint>
#include <cstring>

namespace simhost {

std::string frameAnswer(const nlohmann::json &head, const std::vector<Point> &points) {
  static_assert(sizeof(Point) == 3 * sizeof(float));
  std::string text = head.dump();
  text.append((4 - text.size() % 4) % 4, ' ');
  auto length = std::uint32_t(text.size());
  unsigned char prefix[4] = {std::uint8_t(length), std::uint8_t(length >> 8),
                             std::uint8_t(length >> 16), std::uint8_t(length >> 24)};
  std::string body;
  std::size_t pointBytes = points.size() * sizeof(Point);
  body.reserve(sizeof prefix + text.size() + pointBytes);
  body.append(reinterpret_cast<const char *>(prefix), sizeof prefix);
  body += text;
  // float32 in the machine's order: little-endian on every platform
  // kova-host builds for, as the page's Float32Array reads it.
  body.append(reinterpret_cast<const char *>(points.data()), pointBytes);
  return body;
}

} // namespace simhost
