// The texture services: mask textures the plug-in creates, evaluates, edits, loads and saves.
#include <memory>
#include <set>

#include "host.h"
#include "scene/texture.h"
#include "services/service_tables.h"
#include "services/texture_state.h"

namespace simhost {

namespace {

struct HostTexture {
  Texture texture;
  int returnType = TRT_COLOR;
  std::string name;
  void *userData = nullptr;
};

// Textures live until the plug-in destroys them; the set tells live handles
// from stale ones.
std::set<HostTexture *> &liveTextures() {
  static std::set<HostTexture *> live;
  return live;
}

// The handle is only compared with the addresses in the set and is not read before it is found
// there, so a null or stale one gives null instead of a read of freed memory.
HostTexture *live(LWTextureID id) {
  auto *texture = reinterpret_cast<HostTexture *>(id);
  return liveTextures().count(texture) ? texture : nullptr;
}

// The handle is the record's own address. It has to be in the set before it is handed out, or
// live() would reject it. The context argument is ignored.
LWTextureID create(int returnType, const char *name, LWTxtrContextID, void *userData) {
  auto *texture = new HostTexture;
  texture->returnType = returnType;
  texture->name = name ? name : "";
  texture->userData = userData;
  liveTextures().insert(texture);
  return reinterpret_cast<LWTextureID>(texture);
}

void destroy(LWTextureID id) {
  if (HostTexture *texture = live(id)) {
    // The texture editor would be left showing freed memory.
    Host *host = Host::current();
    // The call stands first in the condition so that the editors are closed even without a current
    // host; the host is needed just to note the error. It also has to come before the erase and
    // delete below, while the handle is still live and the name can be read.
    if (closeTextureEditorsOn(id) && host)
      host->panels().deferError("texture \"" + texture->name +
                                "\" destroyed while the texture editor shows it");
    liveTextures().erase(texture);
    delete texture;
  }
}

// Copies the texture data alone: the target keeps its own name, return type and user data. If
// either handle is stale, nothing changes.
void copy(LWTextureID to, LWTextureID from) {
  HostTexture *target = live(to);
  HostTexture *source = live(from);
  if (target && source && target != source)
    target->texture = source->texture;
}

void load(LWTextureID id, const LWLoadState *state) {
  if (HostTexture *texture = live(id))
    loadTextureState(texture->texture, state);
}

void save(LWTextureID id, const LWSaveState *state) {
  if (HostTexture *texture = live(id))
    saveTextureState(texture->texture, state);
}

// The colour array needs room for four doubles. On a stale handle or a null argument the result is
// 0.0 and the array is left untouched.
double evaluate(LWTextureID id, LWMicropol *micropol, double *colour) {
  HostTexture *texture = live(id);
  if (!texture || !micropol || !colour)
    return 0.0;
  auto rgb = texture->texture.evaluate({micropol->oPos[0], micropol->oPos[1], micropol->oPos[2]});
  for (int i = 0; i < 3; ++i)
    colour[i] = rgb[std::size_t(i)];
  colour[3] = 1.0;
  return 1.0;
}

// The text belongs to the texture record, so the pointer is good until the texture is destroyed.
const char *name(LWTextureID id) {
  HostTexture *texture = live(id);
  return texture ? texture->name.c_str() : nullptr;
}

void *userData(LWTextureID id) {
  HostTexture *texture = live(id);
  return texture ? texture->userData : nullptr;
}

LWTextureFuncs table = {.create = create,
                        .destroy = destroy,
                        .copy = copy,
                        .load = load,
                        .save = save,
                        .evaluate = evaluate,
                        .userData = userData,
                        .name = name};

} // namespace

LWTextureFuncs *textureService() {
  return &table;
}

Texture *textureOf(LWTextureID id) {
  HostTexture *texture = live(id);
  return texture ? &texture->texture : nullptr;
}

} // namespace simhost
