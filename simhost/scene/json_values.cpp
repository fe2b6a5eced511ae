// Reading values out of the host's JSON shapes, with errors that name the place (a JSON pointer)
// they were found at.
#include "scene/json_values.h"

#include <cmath>
#include <stdexcept>

namespace simhost {

void failAt(const std::string &where, const std::string &what) {
  throw std::runtime_error((where.empty() ? std::string("top level") : where) + ": " + what);
}

double numberAt(const nlohmann::json &value, const std::string &where) {
  if (!value.is_number())
    failAt(where, "expected a number");
  double number = value.get<double>();
  // A floating-point JSON value can hold NaN or infinity and still pass is_number.
  if (!std::isfinite(number))
    failAt(where, "number out of range");
  return number;
}

} // namespace simhost
