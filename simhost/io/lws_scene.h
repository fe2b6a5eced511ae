// LightWave scene files (.lws) as kova-host reads and writes them: the file's
// lines kept as they were read, and the view of them the host needs.
//
// Read: versions 2 to 8 (1 is refused with "unsupported scene version 1"):
// objects (LoadObjectLayer / LoadObject), nulls, lights, cameras and bones,
// parents and targets, every motion channel, pivots, the frame range and
// frames per second, and each object's "Plugin DisplacementHandler N SERVER"
// blocks. Everything else stays as a line of text that is written back
// unchanged, line ending included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "io/text_lines.h"

namespace simhost {

// A "Plugin DisplacementHandler N SERVER" ... "EndPlugin" block that names one
// of the host's servers: its body is an instance's state.
struct LwsDisplacementBlock {
  std::string object; // the item's name in the scene
  std::string server;
  std::size_t pluginLine; // index of the Plugin line
  std::size_t endLine;    // index of the EndPlugin line
};

struct LwsScene {
  std::string path;
  int version = 0;
  TextLines lines; // spans into the file's bytes, with their endings
  std::vector<LwsDisplacementBlock> blocks;
  // Per object: the index of the line before which a new displacement block
  // goes, and the number of displacement blocks it holds.
  std::map<std::string, std::size_t> pluginSlot;
  std::map<std::string, int> displacementCount;
  // Every item's identifier as the file numbers it (v4+: the baked one).
  std::map<std::string, std::uint32_t> fileIds;
  // The scene as a JSON scene document (object files relative to the scene's
  // folder), which the JSON reader builds the host's scene from.
  nlohmann::json document;
  // Every object file read: its path as the scene writes it, and the file
  // found for it (looked for from contentDir, then the scene's folder).
  struct ObjectFile {
    std::string written, found;
  };
  std::vector<ObjectFile> objectFiles;
  std::string contentDir;

  // The body of a displacement block: the lines between Plugin and EndPlugin.
  std::vector<std::string> body(const LwsDisplacementBlock &block) const;
};

struct LwsReadOptions {
  std::string contentDir;        // where relative object paths start, first
  std::set<std::string> servers; // displacement servers whose blocks are states
};

// Throws SceneError naming the file and the line.
LwsScene readLwsScene(const std::string &path, const LwsReadOptions &options);

// Whether a file name ends in .lws (any case).
bool isLwsPath(const std::string &path);

} // namespace simhost
