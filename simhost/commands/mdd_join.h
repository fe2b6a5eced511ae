// kova-host mdd-join: MDD pieces of consecutive frame ranges (from runs with
// --frames, on one machine or several) joined into one point cache.
#pragma once

#include <string>
#include <vector>

namespace simhost {

// Writes the pieces' frames, in the order given, to output. Every piece must
// be a regular file, hold the same number of points and its times must come
// after the previous piece's; output may name neither a piece nor the
// plug-in. Throws std::runtime_error naming the piece and what is wrong;
// nothing is written then.
void joinMdd(const std::vector<std::string> &pieces, const std::string &output,
             const std::string &plugin);

} // namespace simhost
