// The only callers of the host's texture functions and texture editor (the deformation's
// per-point evaluate aside). Without a table every call does nothing and answers null or false;
// so does a call on a null texture or client.
#pragma once

#include "host/host_services.h"

namespace textures {

bool available();

LWTextureID create(int returnType, const char *name, void *userData);
void destroy(LWTextureID texture);
void copy(LWTextureID to, LWTextureID from);
void load(LWTextureID texture, const LWLoadState *state);
void save(LWTextureID texture, const LWSaveState *state);

} // namespace textures

namespace textureEditor {

LWTECltID subscribe(const char *title, int flags, void *userData, LW_TxtrRemoveFunc *remove,
                    LW_TxtrEventFunc *event);
void unsubscribe(LWTECltID client);
// The editor opened on the texture under the title; false when it cannot be.
bool open(LWTECltID client, LWTextureID texture, const char *title);
void close(LWTECltID client);

} // namespace textureEditor
