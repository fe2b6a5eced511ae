// Reads LightWave objects (LWO2 and LWO3) into meshes, one per layer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

struct LwoLayer {
  int number = 0;
  int flags = 0; // bit 0: hidden
  std::array<float, 3> pivot{};
  std::string name;
  int parent = -1; // layer number of the parent, -1 for none
  Mesh mesh;       // points as stored, not moved by the pivot
};

struct LwoObject {
  std::string formType;         // "LWO2" or "LWO3"
  std::string nameForMessages;  // the file, so that later errors can name it
  std::vector<LwoLayer> layers; // in file order; never empty
};

// "<file>: <what> at byte <offset>", or without the place when there is none.
class LwoError : public std::runtime_error {
public:
  LwoError(const std::string &file, const std::string &what);
  LwoError(const std::string &file, const std::string &what, std::size_t offset);
};

LwoObject readLwo(const std::string &path);
LwoObject parseLwo(const std::uint8_t *data, std::size_t size, const std::string &nameForMessages);

// The layer with that number. For -1: the first layer with a MORF, SPOT or
// WGHT map, else the first with points, else the first.
const LwoLayer &chooseLayer(const LwoObject &object, int layerNumber);

} // namespace simhost
