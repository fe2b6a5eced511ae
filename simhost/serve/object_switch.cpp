// Which objects of the scene the served panel can move to, and whether a request to move it holds.
#include "serve/object_switch.h"

#include "panels/echoed_word.h"
#include "panels/valid_utf8.h"

namespace simhost {

namespace {

bool deformable(const Item &object) {
  return object.mesh && !object.mesh->points.empty();
}

bool carriesKova(const Host &host, const Item &object) {
  // Compared by address, so an object that shares its name with a carrier is not taken for one.
  for (const auto &applied : host.displacements())
    if (applied->object == &object)
      return true;
  return false;
}

const Item *objectNamed(const Host &host, const std::string &name) {
  // With duplicate names the first object in scene order is the one found.
  for (const auto &object : host.scene().items(ItemKind::Object))
    if (object->name == name)
      return object.get();
  return nullptr;
}

} // namespace

nlohmann::json sceneObjects(const Host &host, const Item &current) {
  nlohmann::json objects = nlohmann::json::array();
  for (const auto &object : host.scene().items(ItemKind::Object))
    objects.push_back({{"name", validUtf8(object->name)},
                       {"mesh", deformable(*object)},
                       {"kova", carriesKova(host, *object)},
                       {"current", object.get() == &current}});
  return objects;
}

std::optional<ObjectRefusal> refuseObjectChoice(const nlohmann::json &body, const Host &host,
                                                ObjectChoice *choice) {
  // The order of the tests matters: a missing key must not be indexed on a const body, and value()
  // throws unless the body is an object. A missing "apply" passes as false.
  bool wellFormed = body.is_object() && body.contains("name") && body["name"].is_string() &&
                    body.value("apply", nlohmann::json(false)).is_boolean();
  if (!wellFormed)
    return ObjectRefusal{400, "the body is {\"name\": \"an object of the scene\", \"apply\": "
                              "true|false}"};
  // Filled before the scene is consulted, so after a 404 or 409 the choice holds what was asked;
  // after a 400 it is untouched.
  choice->name = body["name"].get<std::string>();
  choice->apply = body.value("apply", false);
  const Item *object = objectNamed(host, choice->name);
  std::string named = "\"" + echoed(choice->name) + "\"";
  if (!object)
    return ObjectRefusal{404, "no object of the scene is named " + named};
  if (!deformable(*object))
    return ObjectRefusal{409, "the object " + named + " has no points for Kova to deform"};
  // An object that already carries Kova passes with either value of "apply"; only a bare object
  // needs it set.
  if (!choice->apply && !carriesKova(host, *object))
    return ObjectRefusal{409, "the object " + named +
                                  " does not carry Kova: send \"apply\": true to apply it"};
  return std::nullopt;
}

} // namespace simhost
