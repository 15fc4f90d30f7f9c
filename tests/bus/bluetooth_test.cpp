// Bluetooth phones as zorvak-cli reaches them through a fake BlueZ: the paired phone listed, its
// serial channel connected through the profile API and used for ls, get and put, and every way
// reaching it can fail ending with exit 3 and the step that failed, never with a hang.
#include "platform/bluetooth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/bus/fake_system_bus.h"
#include "tests/cli/cli_runner.h"
#include "tests/sim/sim_process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitNoConnection = 3;
const char* const kPhoneAddress = "00:11:22:33:44:55";

class BluetoothTest : public ::testing::Test {
  protected:
    // The simulated phone, and BlueZ with options bridging to it.
    void StartPhone(const std::vector<std::string>& bluezOptions = {},
                    const std::vector<std::string>& simArgs = {}) {
        ASSERT_TRUE(sim_.Start(simArgs));
        std::vector<std::string> options{"--bluez", "--pty", sim_.path()};
        options.insert(options.end(), bluezOptions.begin(), bluezOptions.end());
        ASSERT_TRUE(bus_.Start(options));
    }

    CliRun Cli(const std::string& port, const std::string& arguments) {
        return RunShell(
            bus_.ShellAssignment() + " timeout 60 \"$CLI\" --port '" + port + "' " + arguments,
            dir_.path() / "work");
    }

    TempDir dir_;
    SimProcess sim_;
    FakeSystemBus bus_;
};

}  // namespace

TEST_F(BluetoothTest, ListsThePairedPhoneOfferingTheSerialPort) {
    ASSERT_NO_FATAL_FAILURE(StartPhone());
    std::vector<platform::BluetoothPhone> expected{{"Test Phone", kPhoneAddress}};
    EXPECT_EQ(platform::PairedSerialPhones(), expected);
}

TEST_F(BluetoothTest, ListsNothingThatCannotBeUsed) {
    for (const char* fault : {"--unpaired", "--no-serial", "--adapter-off", "--no-adapter"}) {
        FakeSystemBus bus;
        ASSERT_TRUE(bus.Start({"--bluez", fault}));
        EXPECT_TRUE(platform::PairedSerialPhones().empty()) << fault;
    }
    FakeSystemBus withoutBlueZ;
    ASSERT_TRUE(withoutBlueZ.StartBus());
    EXPECT_TRUE(platform::PairedSerialPhones().empty());
}

TEST_F(BluetoothTest, ListsByAddressOrNameAndLetsTheProfileGo) {
    ASSERT_NO_FATAL_FAILURE(StartPhone());
    for (const std::string& port :
         {std::string("bluetooth:") + kPhoneAddress, std::string("bluetooth:00:11:22:33:44:55"),
          std::string("bluetooth:test phone"), std::string("BLUETOOTH:Test Phone")}) {
        CliRun run = Cli(port, "ls Audios");
        EXPECT_EQ(run.status, 0) << port << ": " << run.err;
        EXPECT_NE(run.out.find("Chime.wav"), std::string::npos) << port;
    }
    auto events = bus_.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         std::string("register ") + platform::kSerialPortUuid + " client"),
              4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "unregister"), 4);
}

TEST_F(BluetoothTest, GetsAndPutsFilesWhole) {
    ASSERT_NO_FATAL_FAILURE(StartPhone());
    std::string port = std::string("bluetooth:") + kPhoneAddress;
    CliRun get = Cli(port, "get Audios Chime.wav");
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(ReadFileBytes(dir_.path() / "work/Chime.wav"),
              ReadFileBytes(fs::path(ZORVAK_SAMPLE_DIR) / "Audios/Chime.wav"));

    std::string bytes(20000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream(dir_.path() / "work/Upload.wav", std::ios::binary) << bytes;
    CliRun put = Cli(port, "put Audios Upload.wav");
    ASSERT_EQ(put.status, 0) << put.err;
    fs::remove(dir_.path() / "work/Upload.wav");
    CliRun back = Cli(port, "get Audios Upload.wav");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadFileBytes(dir_.path() / "work/Upload.wav"), bytes);
}

struct Unreachable {
    std::vector<std::string> bluezOptions;
    std::string port;
    std::string says;
};

TEST_F(BluetoothTest, EachUnreachableStepSaysWhichAndExitsThree) {
    const std::string phone = std::string("bluetooth:") + kPhoneAddress;
    const Unreachable cases[] = {
        {{"--no-adapter"}, phone, "no Bluetooth adapter"},
        {{"--adapter-off"}, phone, "Bluetooth is switched off"},
        {{"--unpaired"}, phone, "no paired phone by that address or name"},
        {{}, "bluetooth:Some Other Phone", "no paired phone by that address or name"},
        {{"--no-serial"}, phone, "offers no Serial Port service"},
        {{"--connect", "refuse"}, phone, "refused the Bluetooth connection"},
        {{"--connect", "page-timeout"}, phone, "did not answer over Bluetooth in time"},
    };
    for (const Unreachable& unreachable : cases) {
        SCOPED_TRACE(unreachable.says);
        FakeSystemBus bus;
        std::vector<std::string> options{"--bluez"};
        options.insert(options.end(), unreachable.bluezOptions.begin(),
                       unreachable.bluezOptions.end());
        ASSERT_TRUE(bus.Start(options));
        CliRun run = RunShell(bus.ShellAssignment() + " timeout 60 \"$CLI\" --port '" +
                                  unreachable.port + "' ls Audios",
                              dir_.path() / "work");
        EXPECT_EQ(run.status, kExitNoConnection) << run.err;
        EXPECT_NE(run.err.find(unreachable.says), std::string::npos) << run.err;
    }
}

TEST_F(BluetoothTest, BlueZNotRunningSaysSo) {
    FakeSystemBus bus;
    ASSERT_TRUE(bus.StartBus());
    CliRun run =
        RunShell(bus.ShellAssignment() + " timeout 60 \"$CLI\" --port bluetooth:" + kPhoneAddress +
                     " ls Audios",
                 dir_.path() / "work");
    EXPECT_EQ(run.status, kExitNoConnection);
    EXPECT_NE(run.err.find("BlueZ) is not running"), std::string::npos) << run.err;
}

TEST_F(BluetoothTest, AConnectThatNeverCompletesEndsWithinItsBound) {
    ASSERT_NO_FATAL_FAILURE(StartPhone({"--connect", "never"}));
    CliRun run = Cli(std::string("bluetooth:") + kPhoneAddress, "ls Audios");
    EXPECT_EQ(run.status, kExitNoConnection) << run.err;
    EXPECT_NE(run.err.find("did not answer over Bluetooth in time"), std::string::npos) << run.err;
}

TEST_F(BluetoothTest, ASocketClosedOrSilentAfterTheHandoverFailsTheHandshake) {
    for (const char* mode : {"hangup", "silent"}) {
        SCOPED_TRACE(mode);
        FakeSystemBus bus;
        ASSERT_TRUE(bus.Start({"--bluez", "--connect", mode}));
        CliRun run = RunShell(bus.ShellAssignment() + " timeout 60 \"$CLI\" --timeout 1 --port " +
                                  "bluetooth:" + kPhoneAddress + " ls Audios",
                              dir_.path() / "work");
        EXPECT_EQ(run.status, kExitNoConnection) << run.err;
        EXPECT_NE(run.err.find("Failed to get IMEI number"), std::string::npos) << run.err;
        EXPECT_TRUE(bus.WaitForEvent("unregister"));
    }
}
