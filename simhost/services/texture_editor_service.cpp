// The texture editor, headless: clients and the texture each has open.
#include "host.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

// One subscriber. Its heap address doubles as the id handed to the plug-in, and a null open
// texture means its window is closed.
struct EditorClient {
  std::string title;
  void *userData = nullptr;
  LW_TxtrRemoveFunc *remove = nullptr;
  LW_TxtrEventFunc *event = nullptr;
  LWTextureID open = nullptr;
};

std::vector<std::unique_ptr<EditorClient>> clients;

// Compares addresses without dereferencing the id, so an id already unsubscribed gives null
// instead of a read of freed memory.
EditorClient *live(LWTECltID id) {
  for (auto &client : clients)
    if (reinterpret_cast<LWTECltID>(client.get()) == id)
      return client.get();
  return nullptr;
}

LWTECltID subscribe(const char *title, int, void *userData, LW_TxtrRemoveFunc *remove,
                    LW_TxtrAutoSizeFunc *, LW_TxtrEventFunc *event) {
  // Held by pointer so that growing the vector does not move the client and change its id.
  clients.push_back(std::make_unique<EditorClient>());
  EditorClient &client = *clients.back();
  client.title = title ? title : "";
  client.userData = userData;
  client.remove = remove;
  client.event = event;
  return reinterpret_cast<LWTECltID>(&client);
}

void unsubscribe(LWTECltID id) {
  // An unknown id matches no client and removes nothing.
  std::erase_if(clients, [&](const auto &c) { return reinterpret_cast<LWTECltID>(c.get()) == id; });
}

void open(LWTECltID id, LWTextureID texture, const char *) {
  if (EditorClient *client = live(id))
    client->open = texture;
}

void close(LWTECltID id) {
  if (EditorClient *client = live(id))
    client->open = nullptr;
}

int isOpen(LWTECltID id) {
  EditorClient *client = live(id);
  return client && client->open ? 1 : 0;
}

// The initialisers must keep the record's member order; close follows setTexture and setPosition,
// which stay null here.
LWTxtrEdFuncs table = {.subscribe = subscribe,
                       .unsubscribe = unsubscribe,
                       .open = open,
                       .close = close,
                       .isOpen = isOpen};

} // namespace

LWTxtrEdFuncs *textureEditorService() {
  return &table;
}

bool closeTextureEditorsOn(LWTextureID texture) {
  bool shown = false;
  // Without the null test, a null texture would match clients that have nothing open.
  for (auto &client : clients)
    if (texture && client->open == texture) {
      client->open = nullptr;
      shown = true;
    }
  return shown;
}

} // namespace simhost
