// The host's load and save callbacks: the block's version and header, then its sections in order.
#include "host/callbacks.h"

#include "host/services.h"
#include "model/mixer_instance.h"
#include "persist/block_layout.h"
#include "persist/block_reader.h"
#include "persist/block_sections.h"
#include "persist/block_writer.h"
#include "persist/instance_lists.h"

namespace {

// Blocks of later builds may hold items this build would misread.
bool versionReadable(BlockReader &in) {
  // The version stands alone without an item count, so a one-item record is declared here;
  // otherwise readText would return its default without reading.
  in.beginRecordOf(1);
  TextString version;
  in.readText(version);
  // Build 2257 passes and 2258 is refused. An unreadable version becomes the text "0" and passes
  // too, leaving the later reads to fall back on their defaults.
  if (version.toInt() <= kBlockVersion)
    return true;
  showError("Saved from newer version of kova", "Please upgrade your plugin");
  return false;
}

void readHeader(BlockReader &in, MixerInstance *instance) {
  in.beginRecord();
  TextString text;
  in.readText(text);
  // This only informs the artist; loading goes on.
  if (text.equals(kBetaTag))
    showError("saved from BETA version", "errors may occur");
  // The title and the note are read into the same text and dropped, just to reach the name behind
  // them.
  in.readText(text);
  in.readText(text);
  in.readText(instance->name);
  instance->sheetStartFrame = in.readInt();
  instance->sheetEndFrame = in.readInt();
  instance->sliderMin = in.readInt();
  instance->sliderMax = in.readInt();
  // An empty range cannot be used by a slider. It also arises when the header lacks both items, as
  // each then reads as 0, and the result is -100 to 100.
  if (instance->sliderMin == instance->sliderMax) {
    instance->sliderMin = -100;
    instance->sliderMax = 100;
  }
  instance->beforeBones = in.readInt();
}

void writeHeader(BlockWriter &out, const MixerInstance *instance) {
  // Written ahead of the item count, because versionReadable takes it before the header record
  // begins.
  out.writeText(TextString(kBlockVersion).c_str());
  out.writeInt(kHeaderItems);
  out.writeText(kReleaseTag);
  out.writeText(kBlockTitle);
  out.writeText(kBlockNote);
  out.writeText(instance->name.c_str());
  out.writeInt(instance->sheetStartFrame);
  out.writeInt(instance->sheetEndFrame);
  out.writeInt(instance->sliderMin);
  out.writeInt(instance->sliderMax);
  out.writeInt(instance->beforeBones);
}

// The instance keeps what was read; the artist learns that the rest was lost. Load itself still
// succeeds, so the host keeps the item and the part of the mix that was read.
void reportDamage(BlockStatus status) {
  if (status == BlockStatus::ItemUnreadable)
    showWarning("Kova: the saved state is damaged", "only what could be read was loaded");
  else if (status == BlockStatus::AttachmentUnreadable)
    showWarning("Kova: an envelope of the saved state could not be read",
                "its slot was loaded without it");
}

} // namespace

LWError kovaLoad(LWInstance handle, const LWLoadState *state) {
  MixerInstance *instance = static_cast<MixerInstance *>(handle);
  if (!instance || !state || !hasLists(instance))
    return nullptr;
  instance->needsRebuild = 1;
  instance->envelopeSerial = 0;
  BlockReader in(state);
  if (!versionReadable(in))
    return nullptr;
  // A block with nothing in it (Kova newly applied in a scene file) reads as the defaults, as it
  // always has: nothing was lost, so nothing is reported.
  bool empty = in.status() != BlockStatus::Ok;
  readHeader(in, instance);
  int sections = in.readListCount();
  if (sections >= 1)
    readSequence(in, instance);
  if (sections >= 2)
    readEffectors(in, instance);
  if (sections >= 3)
    readSlotList(in, instance, instance->slots);
  if (sections >= 4)
    readGroups(in, instance);
  if (!empty)
    reportDamage(in.status());
  return nullptr;
}

LWError kovaSave(LWInstance handle, const LWSaveState *state) {
  const MixerInstance *instance = static_cast<const MixerInstance *>(handle);
  if (!instance || !state || !hasLists(instance))
    return nullptr;
  BlockWriter out(state);
  writeHeader(out, instance);
  out.writeInt(kSectionCount);
  writeSequence(out, instance);
  writeEffectors(out, instance);
  writeSlotList(out, instance->slots);
  writeGroups(out, instance);
  return nullptr;
}
