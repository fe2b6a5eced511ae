// The main panel: its control lists, tab switching, the selection-bound
// enabling rules, the shared value handler and the panel's own callbacks.
#pragma once

#include "host/host_services.h"
#include "model/mixer_codes.h"

class MixerInstance;

// Indices into the instance's control lists.
enum TopControl { kSheetButton = 0, kTabRow = 1, kBeforeBones = 2 };
enum SequenceControl {
  kSeqAddMorph = 0,
  kSeqMorphList,
  kSeqIntensity,
  kSeqFrame,
  kSeqTcb,
  kSeqReplaceMorph,
  kSeqDivider,
  kSeqInterpolation,
  kSeqShiftFrames,
  kSeqLoop,
  kSeqTimeWeight,
  kSeqTimeOffset,
  kSeqInverseMap,
  kSeqControlCount
};
enum EffectorControl {
  kEffAdd = 0,
  kEffList,
  kEffIntensity,
  kEffCanvas,
  kEffEaseIn,
  kEffEaseOut,
  kEffFalloff,
  kEffDivider,
  kEffClipping,
  kEffAffectMixer,
  kEffAffectSequence,
  kEffControlCount
};
enum MixerControl {
  kMixAddMorph = 0,
  kMixList,
  kMixIntensity,
  kMixReplaceMorph,
  kMixMode,
  kMixTextureMask,
  kMixSetKey,
  kMixShowEnvelope,
  kMixBlendKeys,
  kMixBlend,
  kMixAutoKey,
  kMixMakeGroup,
  kMixUp,
  kMixDown,
  kMixDriver,
  kMixChannel,
  kMixControlCount
};
enum CommonControl { kComName = 0, kComHelp, kComSliderMin, kComSliderMax, kComControlCount };

// Building (the host's options callback is kovaOptions).
void buildMainPanelControls(LWPanelID panel, MixerInstance *instance);
void layoutMainPanel(MixerInstance *instance);
void stackControls(LWControl **controls, int setX, int skip0, int skip1, int skip2, int skip3);
void layoutSequenceTab(LWControl **controls);
void layoutMixerTab(LWControl **controls, int top);

// Tabs and enabling rules.
void onTabChanged(LWControlID control, void *userData);
void showTab(MixerInstance *instance, Tab tab);
void setTabVisible(MixerInstance *instance, Tab tab, int visible);
void disableWithoutSelection(Tab tab, MixerInstance *instance);
void enableWithSelection(Tab tab, MixerInstance *instance);

// The shared value handler of most value controls.
void onValueChanged(LWControlID control, void *userData);

// The panel's and the texture editor client's callbacks.
void onPanelClose(LWPanelID panel, void *userData);
void onTextureRemoved(LWTextureID texture, void *userData);
int onTextureEvent(LWTextureID texture, void *userData, int eventCode);

// The list tables of the sequence and effectors tabs.
int morphListCount(void *userData);
char *morphListCell(void *userData, int row, int column);
int morphListColumnWidth(void *userData, int column);
int effectorListCount(void *userData);
char *effectorListCell(void *userData, int row, int column);
int effectorListColumnWidth(void *userData, int column);

// Redraws the sheet panel when it is open.
void redrawSheet(MixerInstance *instance);
// Closes and destroys the group panel when it is open, and forgets its
// controls, group and member.
void closeGroupPanel(MixerInstance *instance);
