// The scene's objects as the page offers them for the panel: which carry
// Kova, which could, and the request that moves the panel to one of them
// or applies Kova to it.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host.h"

namespace simhost {

// Every object of the scene in its order: {"name", "mesh" (it has points
// to deform), "kova" (it carries an instance), "current" (its panel is the
// one served)}.
nlohmann::json sceneObjects(const Host &host, const Item &current);

struct ObjectChoice {
  std::string name;
  bool apply = false; // apply Kova when the object does not carry it
};

struct ObjectRefusal {
  int status;
  std::string message;
};

// The body {"name": "...", "apply": true|false}, read in full; the refusal
// says why it cannot be done: a body of another form (400), no object of
// that name (404), an object with no points or without Kova while `apply`
// is not set (409).
std::optional<ObjectRefusal> refuseObjectChoice(const nlohmann::json &body, const Host &host,
                                                ObjectChoice *choice);

} // namespace simhost
