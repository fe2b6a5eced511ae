// The record behind one applied displacement: the instance's settings, its
// four lists of mixer data, the panels' selections and clipboards, per-frame
// values and the handles of open panels and controls.
//
// A plain record with public fields, grouped by how long they live: the saved settings, the
// lists, the instance's life, the map names, the panels, the present user action, the
// clipboards, the present frame and the deformation's cache. The constructor sets the defaults
// and creates the two selection heads; the create callback makes the four list heads and what
// needs the host. Booleans are ints 0 or 1.
//
// Owned: the four list heads (may be null before create), the selections, the clipboards, the
// name arrays (not the names in them), the used-items list and the strings. Everything else is
// borrowed.
#pragma once

#include <memory>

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

  // What the block saves and loads (persist/), and what the panels edit of it.
  TextString name;
  int beforeBones = 0;
  int sheetStartFrame = 0;
  int sheetEndFrame = 200;
  // Slider range, in percent.
  int sliderMin = -100;
  int sliderMax = 100;
  Interpolation interpolation = Interpolation::CatmullRom;
  int loopSequence = 0;
  // Index into weightMapNames; 0 is "<none>".
  int timeWeightMap = 0;
  // Frames of sequence delay at full time weight.
  int timeOffset = 35;
  int inverseMap = 0;
  // Upper limit of the summed effector weight.
  double clipping = 2.0;
  int affectMixer = 1;
  int affectSequence = 1;
  int autoKey = 1;

  // The lists, owned: heads made by the create callback (null before it).
  MorphKey *keys = nullptr;
  Effector *effectors = nullptr;
  MixerSlot *slots = nullptr;
  MorphGroup *groups = nullptr;

  // The instance's life: who it is, what it deforms, what the host gave it.
  // The count of live instances right after this one was created.
  int serial = 0;
  TextString descLine;
  // The host's name text of objectItem.
  const char *objectName = nullptr;
  LWItemID objectItem = LWITEM_NULL;
  LWChanGroupID channelGroup = nullptr;
  LWTECltID textureClient = nullptr;
  // Makes envelope names unique.
  int envelopeSerial = 0;
  // Set by loading: the next evaluation first finds the driver channels again.
  int needsRebuild = 0;
  // The list useItems answered last, valid until its next call.
  std::unique_ptr<LWItemID[]> usedItems;

  // The object's map names the panels offer, from the last scan: null-terminated, the names
  // not owned (the host's, and the groups').
  std::unique_ptr<const char *[]> morphMapNames;
  // Entries of morphMapNames, the terminating null not counted.
  int morphMapCount = 0;
  // Entries morphMapNames has room for, its terminating null included.
  int morphMapRoom = 0;
  std::unique_ptr<const char *[]> weightMapNames;

  // The panels: handles while they are open, their controls, and the selection they show.
  // Not null while the main panel is open.
  LWPanelID panel = nullptr;
  LWPanelID sheetPanel = nullptr;
  // The sheet the user closed last, destroyed at the next opening.
  LWPanelID closedSheetPanel = nullptr;
  LWPanelID groupPanel = nullptr;
  // A group panel the user closed, destroyed at the next chance: not from
  // inside its own close callback.
  LWPanelID closedGroupPanel = nullptr;
  MorphGroup *groupPanelGroup = nullptr;
  MixerSlot *groupPanelSlot = nullptr;
  LWControl *seqControls[kControlCount] = {};
  LWControl *effControls[kControlCount] = {};
  LWControl *commonControls[kControlCount] = {};
  LWControl *mixerControls[kControlCount] = {};
  LWControl *sheetControls[kControlCount] = {};
  LWControl *topControls[kControlCount] = {};
  LWControl *groupControls[kControlCount] = {};
  Tab currentTab = Tab::Sequence;
  MorphKey *currentKey = nullptr;
  Effector *currentEffector = nullptr;
  MixerSlot *currentSlot = nullptr;
  SelectionNode *keySelection = nullptr;
  SelectionNode *slotSelection = nullptr;
  int sheetZoom = 1;
  int sheetDefaultHeight = 80;
  // The envelope the host's curve editor was opened on and the mask texture
  // the texture editor was opened on, so that neither is destroyed under it.
  LWEnvelopeID envelopeOnShow = nullptr;
  LWTextureID textureOnShow = nullptr;

  // What one user action is in the middle of: drags, clicks, the message already given.
  double dragStartValue = 0.0;
  int dragStartY = 0;
  int dragStartX = 0;
  // The "shift frames" drag's previous report.
  long long shiftDragDistance = 0;
  // Calendar seconds of the last click in the mixer list (double-click detection).
  int lastListClick = 0;
  // The control (or the sheet) whose present action already said that a
  // driven-key slot has no channel; null once another action begins.
  const void *channelNoticeSource = nullptr;

  // The clipboards: heads of the copied keys and slots; null until the first copy.
  MorphKey *keyClipboard = nullptr;
  MixerSlot *slotClipboard = nullptr;

  // The present frame, set by the frame's update.
  double currentFrame = 0.0;
  // Seconds, of the last frame callback.
  double currentTime = 0.0;
  int keyCount = 0;
  int slotCount = 0;
  // 1 while a slot value set by hand (a slider, a sheet drag) must stay: the
  // frame callback then leaves every slot value of this instance alone. The
  // next frame change lets go, whatever was selected or shown meanwhile.
  int suspendUpdate = 0;

  // The cache the deformation rebuilds: the object's map values as read and the frame's plan;
  // made by the first evaluate.
  DeformationState *deformation = nullptr;
};
