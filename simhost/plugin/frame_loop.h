// One frame of the host's deformation: newTime for the instance, then
// evaluate for every point of its object.
#pragma once

#include <memory>
#include <vector>

#include "host.h"

namespace simhost {

struct MeshInfo;

// The object's points after the displacement at the frame, in object
// coordinates and mesh order. Time is frame / frames per second.
std::vector<Point> deformFrame(Host &host, const AppliedDisplacement &applied, int frame);
// The same into points (resized to the object's point count), so that a run
// over many frames reuses one buffer instead of allocating and clearing one
// per frame.
void deformFrameInto(Host &host, const AppliedDisplacement &applied, int frame,
                     std::vector<Point> &points);

// Frame after frame of one object through one mesh info, as a host keeps one
// while the object's mesh stays the same, so that what the plug-in keeps for
// a mesh info (its copy of the maps) lasts from frame to frame: in a process
// forked after a frame, too.
class FrameLoop {
public:
  FrameLoop(Host &host, const AppliedDisplacement &applied);
  virtual ~FrameLoop();
  FrameLoop(const FrameLoop &) = delete;
  FrameLoop &operator=(const FrameLoop &) = delete;

  // deformFrameInto's answer.
  void deform(int frame, std::vector<Point> &points);
  // The object's point count now (0 without a mesh).
  std::size_t pointCount() const;
  // newTime for the frame, then points [begin, end) alone into out, through
  // the mesh info of an earlier deform(): so that a process forked after a
  // whole frame evaluates its share with the plug-in's copy of the maps.
  // False, with nothing evaluated, when the mesh changed since that frame
  // or the range is not within it.
  bool deformRange(int frame, std::size_t begin, std::size_t end, Point *out);

private:
  Host &host_;
  const AppliedDisplacement &applied_;
  std::unique_ptr<MeshInfo> info_;
};

} // namespace simhost
