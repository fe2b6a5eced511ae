// The table of control kinds, and finding a kind by the name the plug-in passes.
#include "panels/control_kind.h"

#include <array>

namespace simhost {

namespace {

constexpr std::array kinds = {
#define CONTROL_KIND(name, value, look, press, bounded, category)                                  \
  KindTraits{#name, ValueType::value, Look::look, ButtonAction::press, bounded, category},
#include "panels/control_kinds.def"
#undef CONTROL_KIND
};

constexpr KindTraits unknown{"", ValueType::Opaque, Look::Field, ButtonAction::None, false, "other"};

} // namespace

const KindTraits &traitsOf(ControlKind kind) {
  auto index = std::size_t(kind);
  return index < kinds.size() ? kinds[index] : unknown;
}

ControlKind controlKindNamed(std::string_view name) {
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i].name == name)
      return ControlKind(i);
  return ControlKind::Unknown;
}

} // namespace simhost
