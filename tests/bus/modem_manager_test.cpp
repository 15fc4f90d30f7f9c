// ModemManager asked to let go of the phone's USB device while a port is held, against a fake
// ModemManager on a private bus: inhibited while connected, given back at disconnect and when
// the program is killed, and a ModemManager that refuses or is absent changes nothing.
#include "platform/modem_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "link/connection.h"
#include "link/phone_link.h"
#include "platform/phone_port.h"
#include "tests/bus/fake_system_bus.h"
#include "tests/cli/cli_runner.h"
#include "tests/sim/sim_process.h"

// posix_spawn passes this process's environment on, including DBUS_SYSTEM_BUS_ADDRESS and
// ZORVAK_SYSFS_ROOT as set by setenv.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// bus_ is declared after sim_ and dir_, so it is destroyed first and the fake ModemManager ends
// before the simulator and the trees go.
class ModemManagerTest : public ::testing::Test {
  protected:
    // The simulated phone behind a fake USB device, and ModemManager in mode (ok or refuse).
    void StartPhone(const std::string& mode, const std::vector<std::string>& simArgs = {}) {
        ASSERT_TRUE(sim_.Start(simArgs));
        // Has to follow the simulator's start because it stats sim_.path(). The returned USB
        // folder is the uid every event line names.
        uid_ = FakeUsbParent(dir_.path() / "sys", sim_.path());
        ASSERT_FALSE(uid_.empty());
        // setenv changes this process's environment, which later spawned programs inherit.
        // TearDown removes it so later tests in the process do not see this tree.
        setenv("ZORVAK_SYSFS_ROOT", (dir_.path() / "sys").c_str(), 1);
        // An empty mode starts the bus alone, with no ModemManager on it.
        if (mode.empty()) {
            ASSERT_TRUE(bus_.StartBus());
        } else {
            ASSERT_TRUE(bus_.Start({"--modem-manager", mode}));
        }
    }

    void TearDown() override { unsetenv("ZORVAK_SYSFS_ROOT"); }

    TempDir dir_;
    SimProcess sim_;
    FakeSystemBus bus_;
    std::string uid_;
};

}  // namespace

// Three stages: no sysfs node gives "", the fake USB tree gives the USB folder, and a udev record
// holding ID_MM_PHYSDEV_UID then wins over the sysfs answer.
TEST(PhysicalDeviceUid, IsTheUsbDeviceAboveThePortOrUdevsOwnUid) {
    SimProcess sim;
    ASSERT_TRUE(sim.Start());
    TempDir dir;
    platform::DeviceTree tree{(dir.path() / "sys").string(), (dir.path() / "udev").string()};
    EXPECT_EQ(platform::PhysicalDeviceUid(sim.path(), tree), "") << "no sysfs node, no uid";
    std::string usb = FakeUsbParent(dir.path() / "sys", sim.path());
    EXPECT_EQ(platform::PhysicalDeviceUid(sim.path(), tree), usb);

    // The udev record is named c<major>:<minor> from the simulator's device number.
    struct stat info {};
    ASSERT_EQ(stat(sim.path().c_str(), &info), 0);
    fs::create_directories(dir.path() / "udev");
    std::ofstream(
        dir.path() / "udev" /
        ("c" + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev))))
        << "I:123\nE:ID_VENDOR=Phone\nE:ID_MM_PHYSDEV_UID=my-phone\n";
    EXPECT_EQ(platform::PhysicalDeviceUid(sim.path(), tree), "my-phone");
    // With a default DeviceTree and a device that has no fake tree, nothing is found.
    EXPECT_EQ(platform::PhysicalDeviceUid("/dev/null", platform::DeviceTree{}), "");
}

TEST_F(ModemManagerTest, InhibitedWhileConnectedAndGivenBackAtDisconnect) {
    ASSERT_NO_FATAL_FAILURE(StartPhone("ok"));
    PhoneLink link;
    // The exact event list proves nothing but the inhibit happened while connected, and only then
    // does Disconnect have to produce the release.
    ASSERT_EQ(link.Connect(sim_.path()).code, kConnected);
    EXPECT_TRUE(bus_.WaitForEvent("inhibit " + uid_));
    EXPECT_EQ(bus_.Events(), std::vector<std::string>{"inhibit " + uid_});
    link.Disconnect();
    EXPECT_TRUE(bus_.WaitForEvent("release " + uid_));
}

TEST_F(ModemManagerTest, AFailedOpenGivesTheDeviceBack) {
    ASSERT_NO_FATAL_FAILURE(StartPhone("ok"));
    platform::OpenError error;
    // The port is held open first, so the following Connect is expected to fail with
    // kPortNotOpened.
    auto holder = platform::OpenPhonePort(sim_.path(), &error);
    ASSERT_TRUE(holder);
    PhoneLink link;
    EXPECT_EQ(link.Connect(sim_.path()).code, kPortNotOpened);
    EXPECT_TRUE(bus_.WaitForEvent("release " + uid_));
    holder.reset();
    auto events = bus_.Events();
    // Two releases are expected: one from the failed Connect and one from the holder's reset.
    EXPECT_EQ(std::count(events.begin(), events.end(), "release " + uid_), 2);
}

TEST_F(ModemManagerTest, AKilledProgramGivesTheDeviceBack) {
    // Silent after the handshake: the listing keeps zorvak-cli connected until it is killed.
    ASSERT_NO_FATAL_FAILURE(StartPhone("ok", {"--silent-after", "7"}));
    // The CLI is spawned directly, not through a shell, so its pid is the one killed.
    std::vector<std::string> words{ZORVAK_CLI, "--port", sim_.path(), "--timeout",
                                   "60",       "ls",     "Audios"};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t cli = -1;
    ASSERT_EQ(posix_spawn(&cli, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    bool inhibited = bus_.WaitForEvent("inhibit " + uid_);
    // The kill comes before the ASSERT so a failed wait still leaves no CLI running. The fake is
    // then expected to log vanished for the uid, with no release call from the killed program.
    kill(cli, SIGKILL);
    waitpid(cli, nullptr, 0);
    ASSERT_TRUE(inhibited);
    EXPECT_TRUE(bus_.WaitForEvent("vanished " + uid_));
}

// A refusal must not stop the listing. It stays silent by default and appears as a note only under
// -v.
TEST_F(ModemManagerTest, ARefusalIsANoteUnderVerboseAndTheConnectGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StartPhone("refuse"));
    CliRun quiet = RunCli(sim_.path(), "ls Audios", dir_.path() / "work");
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("ModemManager"), std::string::npos) << quiet.err;
    CliRun verbose = RunCli(sim_.path(), "-v ls Audios", dir_.path() / "work");
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("zorvak-cli: ModemManager did not let go of the device: Device "
                               "busy; going on"),
              std::string::npos)
        << verbose.err;
}

// With no ModemManager on the bus, even -v must say nothing about it.
TEST_F(ModemManagerTest, WithoutModemManagerNothingChanges) {
    ASSERT_NO_FATAL_FAILURE(StartPhone(""));
    CliRun run = RunCli(sim_.path(), "-v ls Audios", dir_.path() / "work");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("ModemManager"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Chime.wav"), std::string::npos);
}
