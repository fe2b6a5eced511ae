// The record behind one applied displacement: the instance's settings, its
// four lists of mixer data, the panels' selections and clipboards, per-frame
// values and the handles of open panels and controls.
//
// A plain record with public fields, in the order below. The constructor sets
// the defaults and creates the two selection heads; the create callback makes
// the four list heads and what needs the host. Booleans are ints 0 or 1.
//
// Owned: the four list heads (may be null before create), the selections, the
// clipboards, the two name arrays (not the names in them) and the strings.
// Everything else is borrowed.
#pragma once

#include "host/host_services.h"
#include "model/mixer_codes.h"
#include "model/mixer_records.h"
#include "model/selection_node.h"
#include "model/text_string.h"

class DeformationState;

class MixerInstance {
public:
  static constexpr int kControlCount = 20;

  MixerInstance();
  virtual ~MixerInstance();
  MixerInstance(const MixerInstance &) = delete;
  MixerInstance &operator=(const MixerInstance &) = delete;

  int keyCount = 0;
  int slotCount = 0;
  int beforeBones = 0;
  MorphGroup *groupPanelGroup = nullptr;
  MixerSlot *groupPanelSlot = nullptr;
  double dragStartValue = 0.0;
  int dragStartY = 0;
  int dragStartX = 0;
  // Entries of morphMapNames, the terminating null not counted.
  int morphMapCount = 0;
  LWPanelID groupPanel = nullptr;
  // A group panel the user closed, destroyed at the next chance: not from
  // inside its own close callback.
  LWPanelID closedGroupPanel = nullptr;
  // Calendar seconds of the last click in the mixer list (double-click detection).
  int lastListClick = 0;
  // 1 while a slot value set by hand (a slider, a sheet drag) must stay: the
  // frame callback then leaves every slot value of this instance alone. The
  // next frame change lets go, whatever was selected or shown meanwhile.
  int suspendUpdate = 0;
  // The envelope the host's curve editor was opened on and the mask texture
  // the texture editor was opened on, so that neither is destroyed under it.
  LWEnvelopeID envelopeOnShow = nullptr;
  LWTextureID textureOnShow = nullptr;
  // The control (or the sheet) whose present action already said that a
  // driven-key slot has no channel; null once another action begins.
  const void *channelNoticeSource = nullptr;
  // The "shift frames" drag's previous report.
  long long shiftDragDistance = 0;
  // Makes envelope names unique.
  int envelopeSerial = 0;
  // Slider range, in percent.
  int sliderMax = 100;
  int sliderMin = -100;
  // Set by loading: the next evaluation first finds the driver channels again.
  int needsRebuild = 0;
  // The count of live instances right after this one was created.
  int serial = 0;
  MorphGroup *groups = nullptr;
  int affectMixer = 1;
  int affectSequence = 1;
  int autoKey = 1;
  LWPanelID sheetPanel = nullptr;
  // The sheet the user closed last, destroyed at the next opening.
  LWPanelID closedSheetPanel = nullptr;
  int sheetZoom = 1;
  int sheetDefaultHeight = 80;
  int sheetEndFrame = 200;
  int sheetStartFrame = 0;
  // Seconds, of the last frame callback.
  double currentTime = 0.0;
  LWChanGroupID channelGroup = nullptr;
  LWTECltID textureClient = nullptr;
  // Upper limit of the summed effector weight.
  double clipping = 2.0;
  LWControl *seqControls[kControlCount] = {};
  LWControl *effControls[kControlCount] = {};
  LWControl *commonControls[kControlCount] = {};
  LWControl *mixerControls[kControlCount] = {};
  LWControl *sheetControls[kControlCount] = {};
  LWControl *topControls[kControlCount] = {};
  LWControl *groupControls[kControlCount] = {};
  TextString name;
  // Heads of the copied keys and slots; null until the first copy.
  MorphKey *keyClipboard = nullptr;
  MixerSlot *slotClipboard = nullptr;
  SelectionNode *keySelection = nullptr;
  SelectionNode *slotSelection = nullptr;
  int loopSequence = 0;
  Effector *currentEffector = nullptr;
  Tab currentTab = Tab::Sequence;
  Effector *effectors = nullptr;
  // Not null while the main panel is open.
  LWPanelID panel = nullptr;
  int inverseMap = 0;
  // Frames of sequence delay at full time weight.
  int timeOffset = 35;
  // Index into weightMapNames; 0 is "<none>".
  int timeWeightMap = 0;
  MorphKey *currentKey = nullptr;
  MixerSlot *currentSlot = nullptr;
  Interpolation interpolation = Interpolation::CatmullRom;
  double currentFrame = 0.0;
  MorphKey *keys = nullptr;
  MixerSlot *slots = nullptr;
  // Null-terminated arrays allocated with new[]; the names are not owned.
  const char **morphMapNames = nullptr;
  // Entries morphMapNames has room for, its terminating null included.
  int morphMapRoom = 0;
  const char **weightMapNames = nullptr;
  TextString descLine;
  // The host's name text of objectItem.
  const char *objectName = nullptr;
  LWItemID objectItem = LWITEM_NULL;
  // The object's map values as read and the frame's plan; made by the first
  // evaluate.
  DeformationState *deformation = nullptr;
};
