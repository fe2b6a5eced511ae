// Group editing as a user does it: "make group" with its name dialog and
// refusals, the name list growing past its spare room while the panel stays
// open, and the group panel's members, "Add Morph", "u"/"d" and closing.
#include <string>
#include <vector>

#include "mixer_ui/mixer_block.h"
#include "model/morph_group.h"
#include "panel_fixture.h"

namespace {

int fakeSeconds = 5000;
int fakeClock() {
  return fakeSeconds;
}

class GroupEditing : public MainPanelTest {
protected:
  static constexpr const char *mainTitle = "KV (head) ver:2257";

  void SetUp() override {
    MainPanelTest::SetUp();
    setListClock(fakeClock);
    for (const char *name : {"smile", "blink", "frown", "squint"}) {
      MixerSlot *slot = instance->slots->append();
      slot->setMorphName(name);
    }
    open();
    actions.switchTab("mixer");
  }
  void TearDown() override {
    setListClock(nullptr);
    MainPanelTest::TearDown();
  }

  void click(int row, int held = 0) {
    actions.focus(mainTitle);
    actions.hold(held);
    actions.clickRow(control("Morph Mixer List"), row);
    actions.hold(0);
  }
  // Presses "make group" with the dialog answered: the name, or cancelled.
  // A refusal before the dialog opens leaves the answer unused.
  void makeGroup(const std::string *name) {
    actions.focus(mainTitle);
    simhost::ModalAnswer answer;
    answer.ok = name != nullptr;
    if (name)
      answer.fields = {{"group name", *name}};
    actions.answerNext(answer);
    actions.press(control("make group"));
    if (host.panels().pendingAnswers() > 0)
      host.panels().takeAnswer();
  }
  void makeGroup(const std::string &name) { makeGroup(&name); }
  std::vector<std::string> column(const std::string &list, std::size_t index = 0) {
    std::vector<std::string> cells;
    for (const auto &row : simhost::readListTable(control(list)).rows)
      cells.push_back(row.at(index));
    return cells;
  }
  std::vector<std::string> names(MixerSlot *head) {
    std::vector<std::string> found;
    for (MixerSlot *slot = head ? head->nextSlot() : nullptr; slot; slot = slot->nextSlot())
      found.push_back(slot->morphName());
    return found;
  }
  std::vector<std::string> messages() {
    std::vector<std::string> lines;
    for (const auto &message : host.messages().all())
      lines.push_back(message.line2.empty() ? message.line1
                                            : message.line1 + " / " + message.line2);
    return lines;
  }
  // Opens the group panel by a double click on the reference at row.
  void openGroupAt(int row) {
    click(row);
    click(row);
  }
  int openGroupPanels() {
    int count = 0;
    for (auto *panel : host.panels().openPanels())
      count += panel->title.rfind("kovaGroup-", 0) == 0;
    return count;
  }
  int liveGroupPanels() {
    int count = 0;
    for (const auto &panel : host.panels().live())
      count += panel->title.rfind("kovaGroup-", 0) == 0;
    return count;
  }
};

using Names = std::vector<std::string>;

TEST_F(GroupEditing, CtrlClickOrderMakesTheMembersAndTheReferenceIsTheLastRow) {
  click(2);             // frown
  click(0, IQ_CTRL);    // smile
  click(3, IQ_CTRL);    // squint
  makeGroup("my eyes"); // spaces kept as typed

  EXPECT_EQ(column("Morph Mixer List"), (Names{"blink", "G:my eyes"}));
  MorphGroup *group = instance->groups->findGroup("G:my eyes");
  ASSERT_TRUE(group);
  EXPECT_EQ(names(group->slots()), (Names{"frown", "smile", "squint"}));
  EXPECT_STREQ(instance->currentSlot->morphName(), "G:my eyes");
  EXPECT_EQ(control("Morph Mixer List").intValue, 1);
  EXPECT_EQ(SelectionNode::count(instance->slotSelection), 1);
  EXPECT_EQ(simhost::choiceItems(control("Add Morph")).back(), "G:my eyes");
  EXPECT_EQ(simhost::choiceItems(control("Replace morph")).back(), "G:my eyes");
  EXPECT_TRUE(messages().empty());
  // The dialog is gone whichever way it closed.
  for (const auto &panel : host.panels().live())
    EXPECT_NE(panel->title, "enter group name");
}

TEST_F(GroupEditing, ShiftRangeGivesListOrder) {
  click(3);
  click(1, IQ_SHIFT);
  makeGroup("lids");
  EXPECT_EQ(names(instance->groups->findGroup("G:lids")->slots()),
            (Names{"blink", "frown", "squint"}));
  EXPECT_EQ(column("Morph Mixer List"), (Names{"smile", "G:lids"}));
}

TEST_F(GroupEditing, RefusalsChangeNothingAndSayWhyOnce) {
  click(0);
  click(1, IQ_CTRL);
  makeGroup("eyes");
  ASSERT_EQ(column("Morph Mixer List"), (Names{"frown", "squint", "G:eyes"}));
  int groups = instance->groups->count();
  int offered = instance->morphMapCount;

  struct Case {
    std::vector<int> rows; // clicked, the later ones with Ctrl
    const std::string *name;
    const char *message; // null: none
  };
  const std::string eyes = "eyes", empty = "";
  const Case cases[] = {
      {{0}, &eyes, "please select at least 2 morphs to make a group"},
      {{0, 2}, &eyes, "a group cannot contain another group / please select morphs only"},
      {{0, 1}, &eyes, "group already exist / please specify unique name"},
      {{0, 1}, nullptr, nullptr}, // cancelled
      {{0, 1}, &empty, nullptr},
  };
  for (const Case &c : cases) {
    host.messages().clear();
    for (std::size_t k = 0; k < c.rows.size(); ++k)
      click(c.rows[k], k == 0 ? 0 : IQ_CTRL);
    makeGroup(c.name);
    EXPECT_EQ(messages(), c.message ? Names{c.message} : Names{}) << c.rows.size();
    EXPECT_EQ(column("Morph Mixer List"), (Names{"frown", "squint", "G:eyes"}));
    EXPECT_EQ(instance->groups->count(), groups);
    EXPECT_EQ(instance->morphMapCount, offered);
  }

  // Only the case differs, or the name is a morph's: accepted.
  click(0);
  click(1, IQ_CTRL);
  makeGroup("Eyes");
  EXPECT_TRUE(instance->groups->findGroup("G:Eyes"));
}

// The name list is built with room for 52 more names; fifty-five groups in
// one opening outgrow it. Every pop-down offers every name (read through
// the instance, never a freed array; the sanitizer build checks that).
TEST_F(GroupEditing, FiftyFiveGroupsInOneOpeningAreAllOffered) {
  const int groups = 55;
  for (int k = 0; k < 2 * groups; ++k)
    instance->slots->append()->setMorphName(("m" + std::to_string(k)).c_str());
  int before = instance->morphMapCount;
  for (int k = 0; k < groups; ++k) {
    // The two plain slots at the list's head; the four of SetUp stay.
    click(4);
    click(5, IQ_CTRL);
    makeGroup("g" + std::to_string(k));
  }
  ASSERT_TRUE(messages().empty()) << messages().front();
  Names expected = simhost::choiceItems(control("Add Morph"));
  ASSERT_EQ(int(expected.size()), before + groups);
  for (int k = 0; k < groups; ++k)
    EXPECT_EQ(expected[std::size_t(before + k)], "G:g" + std::to_string(k));
  EXPECT_EQ(simhost::choiceItems(control("Replace morph")), expected);
  actions.switchTab("sequence");
  EXPECT_EQ(simhost::choiceItems(control("Add Morph")), expected);
  actions.switchTab("mixer");

  // The last name is offered and chosen like any other.
  actions.setChoice(control("Add Morph"), "G:g54");
  EXPECT_STREQ(instance->currentSlot->morphName(), "G:g54");
  EXPECT_EQ(names(instance->groups->findGroup("G:g54")->slots()), (Names{"m108", "m109"}));
}

TEST_F(GroupEditing, GroupPanelListsMembersAddsMorphsAndRefusesGroups) {
  click(0);
  click(1, IQ_CTRL);
  makeGroup("eyes");
  openGroupAt(2);
  ASSERT_EQ(panel().title, "kovaGroup-G:eyes");
  EXPECT_EQ(column("Morph Mixer List"), (Names{"smile", "blink"}));
  EXPECT_EQ(state("rename group"), simhost::ControlState::ghosted);
  EXPECT_EQ(state("intensity"), simhost::ControlState::ghosted);

  actions.setChoice(control("Add Morph"), "G:eyes");
  EXPECT_EQ(messages(),
            (Names{"a group cannot contain another one / you can use only morphs from the list"}));
  EXPECT_EQ(column("Morph Mixer List"), (Names{"smile", "blink"}));

  int updates = host.instanceUpdates(instance);
  actions.setChoice(control("Add Morph"), "<base>");
  EXPECT_EQ(column("Morph Mixer List"), (Names{"smile", "blink", "<base>"}));
  EXPECT_EQ(control("Morph Mixer List").intValue, 2);
  EXPECT_STREQ(instance->groupPanelSlot->morphName(), "<base>");
  EXPECT_EQ(state("rename group"), simhost::ControlState::shown);
  EXPECT_EQ(state("intensity"), simhost::ControlState::shown);
  EXPECT_GT(host.instanceUpdates(instance), updates);

  // "u" moves the selected member up, keeping its value.
  actions.clickRow(control("Morph Mixer List"), 0);
  instance->groupPanelSlot->setValue(0.25);
  actions.clickRow(control("Morph Mixer List"), 1);
  actions.press(control("u"));
  EXPECT_EQ(column("Morph Mixer List"), (Names{"blink", "smile", "<base>"}));
  EXPECT_EQ(column("Morph Mixer List", 1), (Names{"100", "25", "100"}));

  // Delete, pressed in the group panel, takes the selected member out.
  actions.key(LWDK_DELETE);
  EXPECT_EQ(column("Morph Mixer List"), (Names{"smile", "<base>"}));
}

TEST_F(GroupEditing, AReferenceToAMissingGroupShowsErrorAndAddsNothing) {
  instance->slots->append()->setMorphName("G:gone");
  actions.focus(mainTitle);
  click(4);
  click(4);
  ASSERT_EQ(panel().title, "kovaGroup-G:gone");
  auto table = simhost::readListTable(control("Morph Mixer List"));
  EXPECT_EQ(table.columns, (Names{"error", "error", "error", "error"}));
  EXPECT_TRUE(table.rows.empty());
  actions.setChoice(control("Add Morph"), "<base>");
  EXPECT_TRUE(simhost::readListTable(control("Morph Mixer List")).rows.empty());
}

// Leaving the mixer tab, closing the main panel or the group panel's own
// close box leaves no group panel behind, open or closed, and nothing that
// points into one.
TEST_F(GroupEditing, NoGroupPanelOutlivesTheMixerTabOrTheMainPanel) {
  click(0);
  click(1, IQ_CTRL);
  makeGroup("eyes");
  auto forgotten = [&] {
    EXPECT_EQ(instance->groupPanel, nullptr);
    EXPECT_EQ(instance->groupPanelGroup, nullptr);
    EXPECT_EQ(instance->groupPanelSlot, nullptr);
    EXPECT_EQ(openGroupPanels(), 0);
    for (LWControl *c : instance->groupControls)
      EXPECT_EQ(c, nullptr);
  };
  openGroupAt(2);
  actions.clickRow(control("Morph Mixer List"), 0);
  ASSERT_TRUE(instance->groupPanelSlot);
  actions.focus(mainTitle);
  actions.switchTab("common");
  forgotten();
  EXPECT_EQ(liveGroupPanels(), 0);

  actions.switchTab("mixer");
  openGroupAt(2);
  ASSERT_EQ(openGroupPanels(), 1);
  openGroupAt(2); // a second opening replaces the first
  EXPECT_EQ(liveGroupPanels(), 1);
  actions.close(); // the group panel's close box
  forgotten();

  openGroupAt(2);
  actions.focus(mainTitle);
  actions.close();
  forgotten();
  EXPECT_EQ(liveGroupPanels(), 0);
}

} // namespace
