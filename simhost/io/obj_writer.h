// Writes one Wavefront OBJ file per frame of a deformed mesh.
#pragma once

#include <string>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

// "frame_0007.obj": the frame number padded to four digits; longer numbers
// keep all their digits ("frame_12345.obj") and negative ones put the sign
// before the four digits ("frame_-0007.obj").
std::string objFrameFileName(int frame);

// The OBJ text: a "v x y z" line per point (shortest text that reads back as
// the same float), then an "f" line with 1-based indices per polygon of three
// or more points. Throws std::invalid_argument when a polygon refers to a
// point beyond `points`.
std::string objText(const Mesh &mesh, const std::vector<Point> &points);

// Writes directory/objFrameFileName(frame) from the mesh's polygons and the
// frame's points. The directory must exist. Throws std::runtime_error naming
// the file; no partial file remains. The file is not synced to the disk: a
// run syncs its frames together (syncFilesOf) before they take their place.
void writeObjFrame(const std::string &directory, int frame, const Mesh &mesh,
                   const std::vector<Point> &points);

} // namespace simhost
