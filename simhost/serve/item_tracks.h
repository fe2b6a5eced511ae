// Where the scene's other objects are over the whole frame range: the page
// fetches this once and moves its markers while it plays, without asking
// again, since the scene's motion does not change while it is served.
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

namespace simhost {

class Scene;
struct Item;

// More samples (objects times frames) than this are refused: the answer
// would be too large to send and to hold in the page.
constexpr std::size_t maxTrackSamples = 1000000;

// Every object of the scene but `deformed` (nulls and other meshes), with
// its position and its X scale at each frame from the scene's first to its
// last, at the scene's frame rate: {"first", "last", "fps", "items": [{"id",
// "name", "null", "positions": [x, y, z, ...], "scaleX": [...]}]}. Positions
// are those of the item's pivot in the deformed object's coordinates (where
// the page draws the mesh and the plug-in places its effectors); the X scale
// is the item's own channel, the effector's radius. An object with a mesh
// also has "placements": per frame, 12 numbers, the rows of the 3 x 4
// matrix taking its own points into those coordinates. Throws std::length_error
// past maxTrackSamples.
nlohmann::json itemTracks(const Scene &scene, const Item &deformed);

} // namespace simhost
