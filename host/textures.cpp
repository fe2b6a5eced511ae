// The texture functions and the texture editor behind one set of calls, each owning the check for
// a withheld table.
#include "host/textures.h"

#include "host/services.h"

namespace textures {

// Forwards texture and texture editor calls to two separate host tables, each checked where it is
// used. Either may be missing alone, so textures::available() says nothing about the editor. Null
// handles stop here, which lets callers pass on a failed create or subscribe unchecked.
bool available() {
  return g_host.textureFuncs != nullptr;
}

LWTextureID create(int returnType, const char *name, void *userData) {
  return available() ? g_host.textureFuncs->create(returnType, name, nullptr, userData) : nullptr;
}

void destroy(LWTextureID texture) {
  // Besides the table, the destroy entry itself is tested; when it is null the texture is left as
  // it is.
  if (texture && available() && g_host.textureFuncs->destroy)
    g_host.textureFuncs->destroy(texture);
}

void copy(LWTextureID to, LWTextureID from) {
  if (to && from && available())
    g_host.textureFuncs->copy(to, from);
}

void load(LWTextureID texture, const LWLoadState *state) {
  if (texture && available())
    g_host.textureFuncs->load(texture, state);
}

void save(LWTextureID texture, const LWSaveState *state) {
  if (texture && available())
    g_host.textureFuncs->save(texture, state);
}

} // namespace textures

namespace textureEditor {

LWTECltID subscribe(const char *title, int flags, void *userData, LW_TxtrRemoveFunc *remove,
                    LW_TxtrEventFunc *event) {
  return g_host.textureEditor
             ? g_host.textureEditor->subscribe(title, flags, userData, remove, nullptr, event)
             : nullptr;
}

void unsubscribe(LWTECltID client) {
  if (client && g_host.textureEditor)
    g_host.textureEditor->unsubscribe(client);
}

bool open(LWTECltID client, LWTextureID texture, const char *title) {
  if (!client || !texture || !g_host.textureEditor)
    return false;
  g_host.textureEditor->open(client, texture, title);
  // True says only that the request was passed on to the host.
  return true;
}

void close(LWTECltID client) {
  if (client && g_host.textureEditor)
    g_host.textureEditor->close(client);
}

} // namespace textureEditor
