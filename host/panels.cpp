// The panel service behind one set of calls, each owning the check for a withheld table.
#include "host/panels.h"

#include "host/services.h"

namespace panels {

// Forwards panel calls to the table in g_host, read afresh each time, so a slot filled or cleared
// later takes effect at once. A null panel stops here, before the host sees it.
bool available() {
  return g_host.panelFuncs != nullptr;
}

const LWPanelFuncs *table() {
  return g_host.panelFuncs;
}

LWPanelID create(const char *title) {
  return available() ? g_host.panelFuncs->create(title, g_host.panelFuncs) : nullptr;
}

LWPanelID createBare(const char *title) {
  // The null in place of the table is what makes the panel bare.
  return available() ? g_host.panelFuncs->create(title, nullptr) : nullptr;
}

int open(LWPanelID panel, int flags) {
  // A 0 also stands for a missing panel or table, which askGroupName takes as a cancel.
  return panel && available() ? g_host.panelFuncs->open(panel, flags) : 0;
}

void redraw(LWPanelID panel) {
  if (panel && available())
    g_host.panelFuncs->draw(panel, DR_REFRESH);
}

void close(LWPanelID panel) {
  if (panel && available())
    g_host.panelFuncs->close(panel);
}

void destroy(LWPanelID panel) {
  if (panel && available())
    g_host.panelFuncs->destroy(panel);
}

void setValue(LWPanelID panel, pTag tag, int number) {
  // The address is that of the parameter, which is gone once this call returns.
  if (panel && available())
    g_host.panelFuncs->set(panel, tag, &number);
}

void setPointer(LWPanelID panel, pTag tag, void *pointer) {
  if (panel && available())
    g_host.panelFuncs->set(panel, tag, pointer);
}

LWControl *addControl(LWPanelID panel, const char *kind, LWPanControlDesc *desc,
                      const char *label) {
  return panel && available() ? g_host.panelFuncs->addControl(panel, kind, desc, label) : nullptr;
}

DrawFuncs *drawFuncs() {
  return available() ? g_host.panelFuncs->drawFuncs : nullptr;
}

} // namespace panels
