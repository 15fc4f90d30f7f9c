// Bluetooth phones as zorvak-cli reaches them through a fake BlueZ: the paired phone listed, its
// serial channel connected through the profile API and used for ls, get and put, and every way
// reaching it can fail ending with exit 3 and the step that failed, never with a hang; and the
// paired phone among the candidates of ports and --port auto, after the cables.
#include "platform/bluetooth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/bus/fake_system_bus.h"
#include "tests/cli/cli_runner.h"
#include "tests/sim/sim_process.h"

namespace fs = std::filesystem;

namespace {

// Exit status expected for every way the phone cannot be reached. It is distinct from the 124 that
// coreutils timeout gives when its 60 s bound runs out, so a hang cannot pass as a handled
// failure.
constexpr int kExitNoConnection = 3;
// Address of the paired phone the fake BlueZ offers. Ports are built from it as
// bluetooth:<address>.
const char* const kPhoneAddress = "00:11:22:33:44:55";

// Members are destroyed in reverse order. bus_ ends first, stopping the fake services and
// restoring DBUS_SYSTEM_BUS_ADDRESS, and then sim_ and the temporary directory go.
class BluetoothTest : public ::testing::Test {
  protected:
    // The simulated phone, and BlueZ with options bridging to it.
    void StartPhone(const std::vector<std::string>& bluezOptions = {},
                    const std::vector<std::string>& simArgs = {}) {
        // The simulator has to be running first, because its path is what --pty hands to the fake
        // BlueZ. Extra BlueZ options follow that pair.
        ASSERT_TRUE(sim_.Start(simArgs));
        std::vector<std::string> options{"--bluez", "--pty", sim_.path()};
        options.insert(options.end(), bluezOptions.begin(), bluezOptions.end());
        ASSERT_TRUE(bus_.Start(options));
    }

    // The bus address is prefixed to this one shell command, and timeout 60 ends a hang. The port
    // is single-quoted because names such as test phone contain a space. The working directory is
    // dir_/work, where get leaves its files.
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

// PairedSerialPhones runs inside the test process and finds the fake bus through the variable
// StartBus set.
TEST_F(BluetoothTest, ListsThePairedPhoneOfferingTheSerialPort) {
    ASSERT_NO_FATAL_FAILURE(StartPhone());
    std::vector<platform::BluetoothPhone> expected{{"Test Phone", kPhoneAddress}};
    EXPECT_EQ(platform::PairedSerialPhones(), expected);
}

TEST_F(BluetoothTest, ListsNothingThatCannotBeUsed) {
    // Each fault gets its own bus. Its destructor at the end of the iteration stops the services
    // and restores the variable before the next fault starts. The fixture's bus_ is never started
    // in this test.
    for (const char* fault : {"--unpaired", "--no-serial", "--adapter-off", "--no-adapter"}) {
        FakeSystemBus bus;
        ASSERT_TRUE(bus.Start({"--bluez", fault}));
        EXPECT_TRUE(platform::PairedSerialPhones().empty()) << fault;
    }
    // A bus with nothing on it must also yield an empty list rather than an error.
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
    // Each of the four runs must register the serial-port profile as a client exactly once and
    // unregister it once, so no run leaves the profile registered.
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

    // 20000 bytes in a pattern that starts with a zero byte and shifts every 251 bytes. For
    // example, i = 251 gives 1757 + 1 = 1758, whose low byte 222 is stored. Any lost, added or
    // altered byte makes the round trip compare unequal.
    std::string bytes(20000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream(dir_.path() / "work/Upload.wav", std::ios::binary) << bytes;
    CliRun put = Cli(port, "put Audios Upload.wav");
    ASSERT_EQ(put.status, 0) << put.err;
    // The local copy is removed so the following get has to bring the bytes back from the phone.
    fs::remove(dir_.path() / "work/Upload.wav");
    CliRun back = Cli(port, "get Audios Upload.wav");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadFileBytes(dir_.path() / "work/Upload.wav"), bytes);
}

// One failure case: extra fake BlueZ options, the port to ask for, and a fragment that stderr must
// contain.
struct Unreachable {
    std::vector<std::string> bluezOptions;
    std::string port;
    std::string says;
};

TEST_F(BluetoothTest, EachUnreachableStepSaysWhichAndExitsThree) {
    const std::string phone = std::string("bluetooth:") + kPhoneAddress;
    // One case per step from adapter to connection. The unknown-name case needs no fault, only a
    // name the fake does not pair.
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
        // A fresh bus per case keeps one case's fault from carrying into the next. The fixture's
        // bus_ and sim_ are not used.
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

// Only the bus runs, with nothing answering for BlueZ. The expected fragment is the end of a
// parenthesized name in the message.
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
    // The fake never completes the connect. The CLI must give up by itself with exit 3 and the
    // timeout message, before timeout 60 would end it.
    ASSERT_NO_FATAL_FAILURE(StartPhone({"--connect", "never"}));
    CliRun run = Cli(std::string("bluetooth:") + kPhoneAddress, "ls Audios");
    EXPECT_EQ(run.status, kExitNoConnection) << run.err;
    EXPECT_NE(run.err.find("did not answer over Bluetooth in time"), std::string::npos) << run.err;
}

TEST_F(BluetoothTest, ASocketClosedOrSilentAfterTheHandoverFailsTheHandshake) {
    // Both modes let the connection through, then close the socket or send nothing. --timeout 1
    // shortens the wait, and the failure shows as the IMEI request of the handshake.
    for (const char* mode : {"hangup", "silent"}) {
        SCOPED_TRACE(mode);
        FakeSystemBus bus;
        ASSERT_TRUE(bus.Start({"--bluez", "--connect", mode}));
        CliRun run = RunShell(bus.ShellAssignment() + " timeout 60 \"$CLI\" --timeout 1 --port " +
                                  "bluetooth:" + kPhoneAddress + " ls Audios",
                              dir_.path() / "work");
        EXPECT_EQ(run.status, kExitNoConnection) << run.err;
        EXPECT_NE(run.err.find("Failed to get IMEI number"), std::string::npos) << run.err;
        // The profile must be unregistered even after the failed handshake. The events file is
        // polled for up to 20 s rather than read once.
        EXPECT_TRUE(bus.WaitForEvent("unregister"));
    }
}

namespace {

// The port string for kPhoneAddress as ports and auto print it.
const char* const kPhonePort = "bluetooth:00:11:22:33:44:55";

// The paired phone of the fake BlueZ beside a cable device that never answers, as
// ZORVAK_SYSTEM_ROOT shows the machine's serial devices.
class BluetoothCandidateTest : public BluetoothTest {
  protected:
    // The cable is a second simulator started with --silent and shown as ttyACM0 under the fake
    // system root. The phone and BlueZ then start as in the base fixture.
    void StartWithASilentCable(const std::vector<std::string>& bluezOptions = {}) {
        ASSERT_TRUE(silent_.Start({"--silent"}));
        AddFakeSerialDevice(system_.path(), "ttyACM0", "166:0", silent_.path());
        ASSERT_NO_FATAL_FAILURE(StartPhone(bluezOptions));
    }
    // Like Cli, but ZORVAK_SYSTEM_ROOT is also set so the CLI sees the fake cable, and callers
    // give --port themselves or leave it out.
    CliRun Run(const std::string& arguments) {
        return RunShell(bus_.ShellAssignment() + " ZORVAK_SYSTEM_ROOT='" + system_.path().string() +
                            "' timeout 60 \"$CLI\" " + arguments,
                        dir_.path() / "work");
    }
    std::string Cable() const { return (system_.path() / "dev/ttyACM0").string(); }
    void ExpectTheCableOnlyAskedTheFirstCommand() {
        // The silent cable must have been sent only this first handshake command, with nothing
        // after its missing reply.
        EXPECT_EQ(silent_.Requests(), std::vector<std::string>{HexOf("AT+CGSN\r\n", true)});
    }

    TempDir system_;
    SimProcess silent_;
};

}  // namespace

TEST_F(BluetoothCandidateTest, PortsListsThePairedPhoneAfterTheCables) {
    ASSERT_NO_FATAL_FAILURE(StartWithASilentCable());
    CliRun text = Run("ports");
    EXPECT_EQ(text.status, 0) << text.err;
    // Tab-separated path, kind, model ('-' for the cable) and state, with the cable first and the
    // paired phone after it.
    EXPECT_EQ(text.out,
              Cable() + "\tusb-modem\t-\tfree\n" + kPhonePort + "\tbluetooth\tTest Phone\tfree\n");
    EXPECT_TRUE(sim_.Requests().empty());  // listing asks nobody

    // --probe asks every candidate. The silent cable gives up after --timeout 1, while the phone
    // answers through the fake BlueZ.
    CliRun json = Run("ports --json --probe --timeout 1");
    ASSERT_EQ(json.status, 0) << json.err;
    nlohmann::json list = nlohmann::json::parse(json.out);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["probe"], "no reply in time");
    EXPECT_EQ(list[1]["path"], kPhonePort);
    EXPECT_EQ(list[1]["kind"], "bluetooth");
    EXPECT_EQ(list[1]["model"], "Test Phone");
    EXPECT_EQ(list[1]["may_open"], true);
    EXPECT_EQ(list[1]["phone"], true);
    EXPECT_EQ(list[1]["probe"], "answered as a phone");
    std::vector<std::string> asked = sim_.Requests();
    // Probing must not send this command to the phone at all.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), HexOf("AT*EOBEX\r", true)), 0);
    ExpectTheCableOnlyAskedTheFirstCommand();
}

TEST_F(BluetoothCandidateTest, AutoReachesThePairedPhoneWhenNoCableAnswers) {
    ASSERT_NO_FATAL_FAILURE(StartWithASilentCable());
    // -v makes auto report each candidate's outcome and the chosen port on stderr, in the lines
    // checked below.
    CliRun run = Run("--port auto --timeout 1 -v ls Audios");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Chime.wav"), std::string::npos);
    for (const std::string& line : {"  " + Cable() + ": no reply in time\n",
                                    std::string("  ") + kPhonePort + ": answered as a phone\n",
                                    std::string("zorvak-cli: using ") + kPhonePort + "\n"}) {
        EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
    }
    ExpectTheCableOnlyAskedTheFirstCommand();
}

struct UnreachablePhone {
    const char* connect;  // the fake BlueZ's --connect
    const char* says;
};

// Combines the cable fixture with a parameter pairing a fake BlueZ connect mode with the reason
// auto must give.
class BluetoothUnreachableCandidateTest : public BluetoothCandidateTest,
                                          public ::testing::WithParamInterface<UnreachablePhone> {};

TEST_P(BluetoothUnreachableCandidateTest, AutoSaysWhyThePairedPhoneWasNotReached) {
    ASSERT_NO_FATAL_FAILURE(StartWithASilentCable({"--connect", GetParam().connect}));
    CliRun run = Run("--port auto --timeout 1 ls Audios");
    EXPECT_EQ(run.status, kExitNoConnection) << run.err;
    // The whole stderr is compared exactly, so the cable's line must precede the phone's and
    // nothing else may be printed.
    EXPECT_EQ(run.err, "zorvak-cli: no phone found; tried:\n  " + Cable() +
                           ": no reply in time\n  " + kPhonePort + ": " + GetParam().says + "\n");
    ExpectTheCableOnlyAskedTheFirstCommand();
}

// The silent mode yields the same reason as the silent cable, because the connection opens but no
// answer comes.
INSTANTIATE_TEST_SUITE_P(
    Faults, BluetoothUnreachableCandidateTest,
    ::testing::Values(
        UnreachablePhone{"refuse", "not opened: the phone refused the Bluetooth connection"},
        UnreachablePhone{"page-timeout",
                         "not opened: the phone did not answer over Bluetooth in time; is it "
                         "switched on and in range?"},
        UnreachablePhone{"hangup", "broken off: the device failed or refused the line settings"},
        UnreachablePhone{"silent", "no reply in time"}));
