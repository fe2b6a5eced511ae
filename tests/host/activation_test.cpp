// Activation of both servers through the module file, as a host does it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host.h"
#include "loader/module_loader.h"
#include "test_paths.h"

namespace {

// The host's lookup callback is a plain function pointer without a context argument, so its record
// has to live in globals. SetUp clears them so that tests do not see each other's requests.
std::vector<std::string> requested;
std::vector<int> useFlags;
std::string missing;

// Serves the simulated host's tables, except one, and records every request.
void *recordingGlobal(const char *name, int use) {
  // Recorded before the check for the missing service, so a refused request still appears in the
  // list.
  requested.emplace_back(name);
  useFlags.push_back(use);
  if (missing == name)
    return nullptr;
  return simhost::Host::globalFunc(name, use);
}

// A displacement handler record with its three callback tables. Everything starts null, so a
// callback that is still null shows that activation did not fill it. The handler points into its
// own object, so a copy would still refer to the tables of the original.
struct HandlerRecord {
  LWInstanceFuncs inst{};
  LWItemFuncs item{};
  LWRenderFuncs rend{};
  LWDisplacementHandler handler{&inst, &item, &rend, nullptr, nullptr};
};

class Activation : public ::testing::Test {
protected:
  void SetUp() override {
    requested.clear();
    useFlags.clear();
    missing.clear();
    module = simhost::LoadedModule::open(testing_paths::pluginPath());
  }

  // Returns the server's own activation code. An absent server is reported with EXPECT, because
  // ASSERT cannot be used in a function that returns a value, and then gives -1 instead of
  // following a null pointer.
  int activate(const char *className, int version, void *record) {
    const ServerRecord *server = module->findServer(className, "Kova");
    EXPECT_NE(server, nullptr);
    return server ? server->activate(version, recordingGlobal, record, module->serverData()) : -1;
  }

  // Declared before module, so the module is released while the host still exists.
  simhost::Host host;
  std::unique_ptr<simhost::LoadedModule> module;
};

// Compared element by element, so the order counts as well as the names.
const std::vector<std::string> handlerServices = {
    "LW Item Info 3",      "LW Object Info 4", "Scene Objects 4",
    "LWPanelServices",     "LWXPanel",         "Channel Info 2",
    "Texture Functions 3", "Texture Editor 2", "Animation Envelopes",
    "Info Messages 2",     "LW Scene Info 3"};

TEST_F(Activation, HandlerRequestsItsElevenServicesInOrderAndFillsTheRecord) {
  HandlerRecord record;
  EXPECT_EQ(activate(LWDISPLACEMENT_HCLASS, 5, &record.handler), AFUNC_OK);
  EXPECT_EQ(requested, handlerServices);
  // Each of the eleven requests must pass 0 as its use flag.
  EXPECT_EQ(useFlags, std::vector<int>(11, 0));
  EXPECT_NE(record.inst.create, nullptr);
  EXPECT_NE(record.inst.destroy, nullptr);
  EXPECT_NE(record.inst.copy, nullptr);
  EXPECT_NE(record.inst.load, nullptr);
  EXPECT_NE(record.inst.save, nullptr);
  EXPECT_NE(record.inst.descln, nullptr);
  EXPECT_NE(record.item.useItems, nullptr);
  EXPECT_NE(record.item.changeID, nullptr);
  EXPECT_NE(record.rend.newTime, nullptr);
  EXPECT_NE(record.handler.evaluate, nullptr);
  EXPECT_NE(record.handler.flags, nullptr);
  // Asserted rather than expected because the next line calls it. The null it returns means that
  // initialisation reported no error text.
  ASSERT_NE(record.rend.init, nullptr);
  EXPECT_EQ(record.rend.init(nullptr, 0), nullptr);
}

// The version check comes before any service request, so a refusal leaves both the request list
// and the record untouched.
TEST_F(Activation, HandlerRefusesAnotherVersionWithoutAskingForAnything) {
  HandlerRecord record;
  EXPECT_EQ(activate(LWDISPLACEMENT_HCLASS, 4, &record.handler), AFUNC_BADVERSION);
  EXPECT_TRUE(requested.empty());
  EXPECT_EQ(record.inst.create, nullptr);
}

// One service from the middle of the list and the last one are withheld in turn. Even with the
// fifth missing, all eleven are requested, and the record is filled only after every lookup has
// succeeded.
TEST_F(Activation, HandlerWithAMissingServiceAsksForAllAndLeavesTheRecordEmpty) {
  for (const std::string &service : {std::string("LWXPanel"), std::string("LW Scene Info 3")}) {
    requested.clear();
    missing = service;
    HandlerRecord record;
    EXPECT_EQ(activate(LWDISPLACEMENT_HCLASS, 5, &record.handler), AFUNC_BADGLOBAL) << service;
    EXPECT_EQ(requested, handlerServices) << service;
    EXPECT_EQ(record.inst.create, nullptr) << service;
    EXPECT_EQ(record.handler.evaluate, nullptr) << service;
  }
}

TEST_F(Activation, InterfaceAsksForInstanceUpdateAndRegistersItsPanel) {
  // inst is the host's and read only; panel is for xpanels only.
  LWInterface ui{reinterpret_cast<void *>(7), reinterpret_cast<void *>(1), nullptr, nullptr};
  EXPECT_EQ(activate(LWDISPLACEMENT_ICLASS, 4, &ui), AFUNC_OK);
  EXPECT_EQ(requested, std::vector<std::string>{"Instance Update"});
  // The made-up values 7 and 1 show the difference: inst must come back as it was, while the
  // non-null panel must be reset to null.
  EXPECT_EQ(ui.inst, reinterpret_cast<void *>(7));
  EXPECT_EQ(ui.panel, nullptr);
  EXPECT_NE(ui.options, nullptr);
  EXPECT_EQ(ui.command, nullptr);

  // The first activation left its request in the list, so it is emptied before checking that a
  // refused version asks for nothing. The interface takes version 4, where the handler takes 5.
  requested.clear();
  LWInterface refused{};
  EXPECT_EQ(activate(LWDISPLACEMENT_ICLASS, 5, &refused), AFUNC_BADVERSION);
  EXPECT_TRUE(requested.empty());

  missing = "Instance Update";
  LWInterface without{};
  EXPECT_EQ(activate(LWDISPLACEMENT_ICLASS, 4, &without), AFUNC_BADGLOBAL);
  EXPECT_EQ(without.options, nullptr);
}

TEST(Loader, ReportsEachFailureWithItsOwnMessage) {
  // Turns the outcome into text. A path that loads without error gives "opened", which contains
  // none of the expected messages, so the check fails instead of passing unnoticed.
  auto message = [](const std::string &path) {
    try {
      simhost::LoadedModule::open(path);
    } catch (const simhost::LoadError &e) {
      return std::string(e.what());
    }
    return std::string("opened");
  };
  EXPECT_NE(message("/nonexistent/kova.p").find("no such file"), std::string::npos);
  EXPECT_NE(message(testing_paths::sourcePath("README.md")).find("not a loadable module"),
            std::string::npos);
  // A real shared library that is no plug-in has no descriptor.
  EXPECT_NE(message("/lib/x86_64-linux-gnu/libm.so.6").find("no module descriptor"),
            std::string::npos);
  EXPECT_NE(message(KOVA_WRONG_SYNC_MODULE).find("wrong synchronisation word 0x12345678"),
            std::string::npos);

  auto module = simhost::LoadedModule::open(testing_paths::pluginPath());
  simhost::Host host;
  try {
    // A null record is enough here and below, because each of these activations must fail before
    // anything is written to it.
    module->activate("DisplacementHandler", "Other", 5, simhost::Host::globalFunc, nullptr);
    FAIL() << "activated a server that does not exist";
  } catch (const simhost::LoadError &e) {
    EXPECT_NE(std::string(e.what()).find("no server \"Other\""), std::string::npos);
  }
  try {
    module->activate("DisplacementHandler", "Kova", 4, simhost::Host::globalFunc, nullptr);
    FAIL() << "a wrong version was accepted";
  } catch (const simhost::LoadError &e) {
    EXPECT_NE(std::string(e.what()).find("refused interface version 4"), std::string::npos);
  }
  // Withheld only after the version case; from here on globalFunc no longer supplies this service,
  // so the right version is refused for another reason.
  host.withhold("Info Messages 2");
  try {
    module->activate("DisplacementHandler", "Kova", 5, simhost::Host::globalFunc, nullptr);
    FAIL() << "activation without a service succeeded";
  } catch (const simhost::LoadError &e) {
    EXPECT_NE(std::string(e.what()).find("missing a host service"), std::string::npos);
  }
}

} // namespace
