// The size a control takes on the panel, by how its kind looks: what the host's panels give a
// control of that kind, its descriptor and its label.
#pragma once

#include <string>

#include "host/host_services.h"
#include "panels/control_kind.h"

namespace simhost {

struct ControlSize {
  int w = 0;
  int h = 0;
};

ControlSize controlSize(Look look, const LWPanControlDesc &desc, const std::string &label,
                        int labelWidth, int textLines);

} // namespace simhost
