// Showing a new frame: the sheet redrawn, the mixer's intensity slider set to the current slot's
// value (which its envelope may have changed), then the main panel redrawn.
#include "panel/frame_display.h"

#include "host/panels.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/whole_number.h"

namespace {

void showIntensity(const MixerInstance *instance) {
  if (instance->currentSlot)
    setControlInt(instance->mixerControls[kMixIntensity],
                  percentOf(instance->currentSlot->value()));
}

} // namespace

void showFrame(MixerInstance *instance) {
  if (!instance)
    return;
  redrawSheet(instance);
  showIntensity(instance);
  panels::redraw(instance->panel);
}
