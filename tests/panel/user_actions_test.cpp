// The user-action layer and the panel model on panels built by hand through
// the host's panel services.
#include <gtest/gtest.h>

#include "host.h"
#include "panels/panel_dump.h"
#include "panels/user_actions.h"

namespace {

using simhost::ControlRecord;

// The hooks and control events below write here through their user-data pointer, which lets a test
// read what reached the plug-in's side. The -1 values mark a mouse hook that has not run yet, as 0
// can be a real coordinate or an empty set of qualifiers.
struct Seen {
  int events = 0;
  int qualifiers = -1;
  int x = -1, y = -1;
  int key = 0;
  int closes = 0;
};

void countEvent(LWControlID, void *data) {
  ++static_cast<Seen *>(data)->events;
}
// Only the last call is kept, so a test has to check a press before it sends the release.
void mouseHook(LWPanelID, void *data, int qualifiers, int x, int y) {
  auto *seen = static_cast<Seen *>(data);
  seen->qualifiers = qualifiers;
  seen->x = x;
  seen->y = y;
}
int keyHook(LWPanelID, void *data, LWDualKey key) {
  static_cast<Seen *>(data)->key = key;
  return 1;
}
void closeHook(LWPanelID, void *data) {
  ++static_cast<Seen *>(data)->closes;
}

// Each test gets a fresh host, reaches it as a plug-in would through the panel service, and plays
// the user through the actions object.
class UserActionsTest : public ::testing::Test {
protected:
  UserActionsTest() : funcs(static_cast<LWPanelFuncs *>(host.service(LWPANELFUNCS_GLOBAL))) {}

  // Makes a 200 x 100 panel whose hooks all report to seen. The size matters to the clipping test,
  // which counts the pixels left inside it.
  LWPanelID panel(const char *title, int flags = 0) {
    LWPanelID id = funcs->create(title, funcs);
    funcs->set(id, PAN_USERDATA, &seen);
    funcs->set(id, PAN_USERCLOSE, reinterpret_cast<void *>(closeHook));
    funcs->set(id, PAN_MOUSEBUTTON, reinterpret_cast<void *>(mouseHook));
    funcs->set(id, PAN_USERKEYS, reinterpret_cast<void *>(keyHook));
    int width = 200, height = 100;
    funcs->set(id, PAN_W, &width);
    funcs->set(id, PAN_H, &height);
    // A blocking panel is returned unopened, because its open call runs the whole dialog and the
    // test must first add fields and queue an answer.
    if (!(flags & PANF_BLOCKING))
      funcs->open(id, flags);
    return id;
  }
  // Adds a control whose events are counted in the same seen.events as those of every other
  // control in the test. The handle is cast down to the host's own record so that tests can read
  // fields such as intValue, text and w directly.
  ControlRecord *add(LWPanelID id, const char *kind, LWPanControlDesc desc, const char *label) {
    LWControl *control = funcs->addControl(id, kind, &desc, label);
    LWValue data{};
    data.ptr.type = LWT_POINTER;
    data.ptr.ptr = &seen;
    control->set(control, CTL_USERDATA, &data);
    // The LWValue is used twice: its type stays LWT_POINTER and only the pointer changes, from the
    // user data to the callback.
    data.ptr.ptr = reinterpret_cast<void *>(countEvent);
    control->set(control, CTL_USEREVENT, &data);
    return static_cast<ControlRecord *>(control);
  }
  static LWPanControlDesc typed(LWType type) {
    LWPanControlDesc desc{};
    desc.type = type;
    return desc;
  }

  // The order of these members matters: the constructor asks host for the service behind funcs,
  // and actions is built on host, so host has to come first.
  simhost::Host host;
  LWPanelFuncs *funcs;
  simhost::UserActions actions{host, nullptr};
  Seen seen;
};

TEST_F(UserActionsTest, FindsVisibleControlsByLabelOrdinalAndKind) {
  LWPanelID id = panel("main");
  ControlRecord *hiddenOne = add(id, "NumControl", typed(LWT_INTEGER), "value");
  ControlRecord *first = add(id, "NumControl", typed(LWT_INTEGER), "value");
  ControlRecord *second = add(id, "NumControl", typed(LWT_INTEGER), "value");
  ControlRecord *box = add(id, "BoolControl", typed(LWT_BOOLEAN), "");
  // Erasing hides the control that was made first. Had it been counted, "value" would find it and
  // "value#2" would find first instead of second.
  hiddenOne->draw(hiddenOne, DR_ERASE);
  EXPECT_EQ(&actions.find(simhost::controlRef("value")), first);
  EXPECT_EQ(&actions.find(simhost::controlRef("value#2")), second);
  EXPECT_EQ(&actions.find(simhost::controlRef("kind:BoolControl#1")), box);
  EXPECT_EQ(&actions.find(simhost::controlRef("value#1"), simhost::FindIn::anyState),
            first); // visible ones come first
  // Three controls carry this label but only two are visible, so the default search must fail here
  // and not fall back to the hidden one.
  EXPECT_THROW(actions.find(simhost::controlRef("value#3")), simhost::ActionError);
  EXPECT_THROW(actions.find(simhost::controlRef("other")), simhost::ActionError);
  // The reference the dump gives each control finds it again.
  const simhost::PanelRecord &shown = actions.focused();
  // The label is shared, so the reference needs a number. The box has no label and is the only one
  // of its kind, so its kind alone is enough.
  EXPECT_EQ(formatControlRef(referenceTo(shown, *second)), "\"value#2\"");
  EXPECT_EQ(formatControlRef(referenceTo(shown, *box)), "kind:BoolControl");
  for (ControlRecord *control : {first, second, box})
    EXPECT_EQ(&actions.find(referenceTo(shown, *control)), control) << control->label;

  // An integer control drops the fraction: 42.9 becomes 42, not 43. The change fires one event.
  actions.setNumber(*second, 42.9);
  EXPECT_EQ(second->intValue, 42);
  EXPECT_EQ(seen.events, 1);
  second->draw(second, DR_GHOST);
  EXPECT_THROW(actions.setNumber(*second, 1), simhost::ActionError);
  EXPECT_THROW(actions.setText(*first, "text"), simhost::ActionError);
  // The count is still 1: neither the ghosted control nor the text given to a number control may
  // fire an event when refused.
  EXPECT_EQ(seen.events, 1);
}

// Each kind the plug-in may name is dumped with the category a client draws it by, and the kinds of
// one category are set, sized and drawn alike: a horizontal slider is sized and clamped as a
// slider, a double vector sized and set as a vector.
TEST_F(UserActionsTest, EveryKindHasItsCategoryAndKindsOfOneCategoryBehaveAlike) {
  const struct {
    const char *kind;
    const char *category;
  } cases[] = {
      {"NumControl", "number"},        {"FloatControl", "number"},
      {"DistControl", "number"},       {"PercentControl", "number"},
      {"AngleControl", "number"},      {"MiniSliderControl", "slider"},
      {"SliderControl", "slider"},     {"UnboundSlideControl", "slider"},
      {"HSliderControl", "slider"},    {"VSliderControl", "slider"},
      {"EditControl", "text"},         {"StringControl", "text"},
      {"LWPickListControl", "item"},   {"LWListControl", "item"},
      {"ItemControl", "item"},         {"MultiListBoxControl", "list"},
      {"ListBoxControl", "list"},      {"BoolControl", "check"},
      {"ButtonControl", "button"},     {"BoolButtonControl", "button"},
      {"DragButtonControl", "button"}, {"FVecControl", "vector"},
      {"IVecControl", "vector"},       {"DVecControl", "vector"},
      {"PopupControl", "choice"},      {"ChoiceControl", "choice"},
      {"TabChoiceControl", "tabs"},    {"PopDownControl", "menu"},
      {"CustomPopupControl", "menu"},  {"TextControl", "label"},
      {"BorderControl", "border"},     {"CanvasControl", "canvas"},
      {"RGBControl", "other"},
  };
  LWPanelID id = panel("kinds");
  for (const auto &c : cases) {
    ControlRecord *control = add(id, c.kind, typed(LWT_INTEGER), "");
    nlohmann::json dumped = simhost::dumpControl(host, *control);
    EXPECT_EQ(dumped["category"], c.category) << c.kind;
    EXPECT_EQ(dumped["kind"], c.kind);
  }

  LWPanControlDesc range = typed(LWT_RANGE);
  range.range.min = 0;
  range.range.max = 10;
  ControlRecord *slider = add(id, "SliderControl", range, "s");
  ControlRecord *across = add(id, "HSliderControl", range, "s");
  EXPECT_EQ(across->w, slider->w);
  // 25 lies above the range of 0 to 10, so the slider stops at 10.
  actions.setNumber(*across, 25);
  EXPECT_EQ(across->intValue, 10);
  ControlRecord *floats = add(id, "FVecControl", typed(LWT_VFLOAT), "v");
  // Both vectors have the same type in their description, so a difference in width could only come
  // from the kind.
  ControlRecord *doubles = add(id, "DVecControl", typed(LWT_VFLOAT), "v");
  EXPECT_EQ(doubles->w, floats->w);
  actions.setVector(*doubles, {1.5, -2, 3});
  EXPECT_EQ(simhost::dumpControl(host, *doubles)["value"], nlohmann::json::parse("[1.5,-2.0,3.0]"));
  // An unknown kind keeps its int in the dump and takes no typed value.
  ControlRecord *unknown = add(id, "RGBControl", typed(LWT_INTEGER), "u");
  EXPECT_EQ(simhost::dumpControl(host, *unknown)["value"], 0);
  EXPECT_THROW(actions.setNumber(*unknown, 1), simhost::ActionError);
}

TEST_F(UserActionsTest, ADragButtonReportsEachDistanceOfTheDrag) {
  LWPanelID id = panel("main");
  ControlRecord *button = add(id, "DragButtonControl", typed(LWT_AREA), "shift");
  ControlRecord *plain = add(id, "ButtonControl", typed(LWT_AREA), "press me");
  std::vector<int> seenDistances;
  // The value is read after each drag because the next one overwrites it. Distances are not added
  // up: a running sum would give 1, 6, -6.
  for (int distance : {1, 5, -12}) {
    actions.drag(*button, distance);
    seenDistances.push_back(button->intValue);
  }
  EXPECT_EQ(seenDistances, (std::vector<int>{1, 5, -12}));
  EXPECT_EQ(seen.events, 3);
  // A plain button has the same LWT_AREA type, so it is the kind that decides whether a control
  // can be dragged.
  EXPECT_THROW(actions.drag(*plain, 3), simhost::ActionError);
  button->draw(button, DR_GHOST);
  EXPECT_THROW(actions.drag(*button, 3), simhost::ActionError);
  EXPECT_EQ(seen.events, 3);
}

TEST_F(UserActionsTest, ChoiceItemsAreReadLiveWhileThePanelIsOpen) {
  LWPanelID id = panel("main");
  // The first null ends the list. Two are needed so that one still ends it after items[2] is
  // filled in.
  const char *items[] = {"a", "b", nullptr, nullptr};
  LWPanControlDesc desc{};
  desc.choice.type = LWT_CHOICE;
  desc.choice.items = items;
  ControlRecord *choice = add(id, "PopupControl", desc, "pick");
  items[2] = "c"; // a name added after the control was made
  EXPECT_EQ(simhost::choiceItems(*choice), (std::vector<std::string>{"a", "b", "c"}));
  actions.setChoice(*choice, "c");
  EXPECT_EQ(choice->intValue, 2);
  actions.setChoiceIndex(*choice, 0);
  EXPECT_EQ(choice->intValue, 0);
  // Three names give the indices 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(actions.setChoiceIndex(*choice, 3), simhost::ActionError);
  EXPECT_THROW(actions.setChoice(*choice, "z"), simhost::ActionError);
  // The close has to come before the array is changed: an open panel reads it live and would find
  // an empty list. Once closed, the names are those the control was made with, so "c" is gone
  // again.
  funcs->close(id);
  items[0] = nullptr; // the plug-in's array may be gone once the panel is closed
  EXPECT_EQ(simhost::choiceItems(*choice), (std::vector<std::string>{"a", "b"}));
}

TEST_F(UserActionsTest, ModalPanelsTakeTheQueuedAnswer) {
  LWPanelID ask = panel("ask", PANF_BLOCKING);
  ControlRecord *name = add(ask, "EditControl", typed(LWT_STRING), "name");
  ControlRecord *count = add(ask, "NumControl", typed(LWT_INTEGER), "count");
  // The answer is queued first, since the blocking open uses it and returns only when the dialog
  // is over. Field values are given as text, and "3" ends up as the integer 3.
  actions.answerNext({true, {{"name", "smile"}, {"count", "3"}}});
  EXPECT_EQ(funcs->open(ask, PANF_BLOCKING), 1);
  EXPECT_EQ(name->text, "smile");
  EXPECT_EQ(count->intValue, 3);
  EXPECT_FALSE(reinterpret_cast<simhost::PanelRecord *>(ask)->open);
  // No answer queued: the user cancels.
  EXPECT_EQ(funcs->open(ask, PANF_BLOCKING), 0);
  // An answer for a field that does not exist still ends the dialog with 1. The error is kept by
  // the host and has to be fetched afterwards.
  actions.answerNext({true, {{"missing", "1"}}});
  EXPECT_EQ(funcs->open(ask, PANF_BLOCKING), 1);
  EXPECT_NE(host.panels().takeDeferredError().find("no field \"missing\""), std::string::npos);
}

TEST_F(UserActionsTest, KeysMouseAndCloseReachThePanelsHooksWithTheHeldKeys) {
  panel("main");
  // Held keys stay down over the following mouse and key actions until hold(0) lets go of them.
  actions.hold(IQ_CTRL);
  actions.mouse(simhost::MouseAction::press, 10, 20, true);
  EXPECT_EQ(seen.qualifiers, IQ_CTRL | MOUSE_RIGHT | MOUSE_DOWN);
  EXPECT_EQ(std::pair(seen.x, seen.y), std::pair(10, 20));
  actions.mouse(simhost::MouseAction::release, 11, 21, true);
  // The release keeps the key and button bits and loses only MOUSE_DOWN.
  EXPECT_EQ(seen.qualifiers, IQ_CTRL | MOUSE_RIGHT);
  actions.key('c');
  EXPECT_EQ(seen.key, 'c');
  EXPECT_EQ(actions.focused().qualifiers, IQ_CTRL);
  actions.hold(0);
  actions.close();
  EXPECT_EQ(seen.closes, 1);
  // The only panel is closed, so nothing has the focus and asking for it throws.
  EXPECT_THROW(actions.focused(), simhost::ActionError);
}

TEST_F(UserActionsTest, PluginDrawingIsClippedAndClearedOnRedraw) {
  LWPanelID id = panel("main");
  auto *record = reinterpret_cast<simhost::PanelRecord *>(id);
  funcs->drawFuncs->drawRGBPixel(id, 255, 0, 0, 5, 5);
  funcs->drawFuncs->drawRGBPixel(id, 255, 0, 0, 500, 5); // outside the 200 x 100 panel
  // The box starts at 190, 90 and is far larger than the panel. Clipped to 200 x 100 it leaves
  // columns 190 to 199 and rows 90 to 99, which is 100 pixels; with the one red pixel inside, 101
  // are stored.
  funcs->drawFuncs->drawRGBBox(id, 0, 255, 0, 190, 90, 1 << 30, 1 << 30);
  EXPECT_EQ(record->pixels.size(), 1u + 10u * 10u);
  funcs->draw(id, DR_REFRESH);
  EXPECT_TRUE(record->pixels.empty());
}

} // namespace
