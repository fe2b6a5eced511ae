// The host's newTime callback: the frame's update, then what the open windows show of it.
#include "host/callbacks.h"

#include "deform/frame_update.h"
#include "model/mixer_instance.h"
#include "panel/frame_display.h"

LWError kovaNewTime(LWInstance handle, LWFrame frame, LWTime time) {
  MixerInstance *instance = static_cast<MixerInstance *>(handle);
  if (!instance)
    return nullptr;
  advanceFrame(instance, frame, time);
  showFrame(instance);
  return nullptr;
}
