// LightWave scenes written: a scene read from an .lws file goes back as it
// was read, line for line and ending for ending, with the bodies of our
// displacement blocks regenerated; any other scene is written as a new
// version 3 scene.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "io/lws_scene.h"

namespace simhost {

// Block bodies by object name: the instance's state in the ASCII encoding.
using LwsBlockBodies = std::map<std::string, std::string>;

// The scene's text with each of its blocks of `server` holding the body given
// for its object; an object with a body but no block gets a new block where
// the host puts item plug-ins (before ShadowOptions, after its motion).
std::string lwsTextWithBlocks(const LwsScene &scene, const LwsBlockBodies &bodies,
                              const std::string &server);

// A version 3 scene from a JSON scene document whose object files are
// relative to sourceDir; they are written relative to outputDir. Throws
// SceneError for what a LightWave scene cannot hold (an inline mesh, a bone).
std::string lwsTextFromDocument(const nlohmann::json &document, const LwsBlockBodies &bodies,
                                const std::string &server, const std::filesystem::path &sourceDir,
                                const std::filesystem::path &outputDir);

// The document with every object file path made relative to outputDir.
nlohmann::json documentWithPathsFrom(nlohmann::json document,
                                     const std::filesystem::path &sourceDir,
                                     const std::filesystem::path &outputDir);

} // namespace simhost
