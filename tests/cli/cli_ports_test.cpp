// zorvak-cli ports and --port auto against a fake system whose devices are simulators on
// pseudo-terminals, and what a failed connect says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../sim/sim_process.h"
#include "cli_runner.h"

namespace fs = std::filesystem;

namespace {

// The IMEI the phone simulator is started with and that info prints.
constexpr const char* kImei = "490154203237518";

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A relative target resolves from the link's own folder, as with any symlink.
void Link(const fs::path& target, const fs::path& link) {
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

// Counts requests equal to hex as a whole, not those that merely contain it.
int Count(const std::vector<std::string>& requests, const std::string& hex) {
    return static_cast<int>(std::count(requests.begin(), requests.end(), hex));
}

// A fake /sys, /dev, /proc and udev database under one folder, its devices simulators.
class CliPorts : public ::testing::Test {
  protected:
    // Gives the fake root a /proc even when no test adds a process to it.
    void SetUp() override { fs::create_directories(system_.path() / "proc"); }

    void AddDevice(const std::string& name, const std::string& number, const SimProcess& sim) {
        AddFakeSerialDevice(system_.path(), name, number, sim.path());
    }
    // With a system bus that is not there, so that the machine's own paired phones stay out.
    CliRun Run(const std::string& arguments) {
        // ZORVAK_SYSTEM_ROOT points the program's view of /sys, /dev, /proc and the udev data at
        // the fake tree. The paths go in single quotes, so they must hold none themselves.
        return RunShell("ZORVAK_SYSTEM_ROOT='" + system_.path().string() +
                            "' DBUS_SYSTEM_BUS_ADDRESS='unix:path=" + system_.path().string() +
                            "/no-bus' \"$CLI\" " + arguments,
                        work_.path());
    }
    // The silent simulator never answers, and the modem answers but not as a phone. Without
    // withPhone the phone simulator is never started. A failing ASSERT here ends only this helper,
    // not the test.
    void StartThree(bool withPhone) {
        ASSERT_TRUE(silent_.Start({"--silent"}));
        ASSERT_TRUE(modem_.Start({"--modem"}));
        AddDevice("ttyACM0", "166:0", silent_);
        AddDevice("ttyACM1", "166:1", modem_);
        if (!withPhone) return;
        ASSERT_TRUE(phone_.Start({"--imei", kImei}));
        AddDevice("ttyUSB0", "188:0", phone_);
    }
    // Neither the silent device nor the modem was ever sent more than the first command.
    void ExpectOnlyTheFirstCommandSentToNonPhones() {
        // Each must have received exactly one request, the IMEI query, and never the switch to
        // file-transfer mode.
        for (const SimProcess* device : {&silent_, &modem_}) {
            std::vector<std::string> requests = device->Requests();
            EXPECT_EQ(requests, std::vector<std::string>{HexOf("AT+CGSN\r\n", true)});
            EXPECT_EQ(Count(requests, HexOf("AT*EOBEX\r", true)), 0);
        }
    }

    TempDir system_, work_;
    SimProcess silent_, modem_, phone_;
};

// -v writes each probe's verdict to stderr while stdout keeps only the info output. Only the phone
// is switched to file-transfer mode, and only once.
TEST_F(CliPorts, AutoChoosesThePhoneAmongASilentDeviceAndAModem) {
    StartThree(true);
    CliRun run = Run("--port auto --timeout 1 -v info");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string("IMEI: ") + kImei + "\n");
    std::string dev = (system_.path() / "dev").string();
    for (const std::string& line :
         {dev + "/ttyACM0: no reply in time", dev + "/ttyACM1: answered, but not as a phone",
          dev + "/ttyUSB0: answered as a phone", "zorvak-cli: using " + dev + "/ttyUSB0"}) {
        EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
    }
    ExpectOnlyTheFirstCommandSentToNonPhones();
    EXPECT_EQ(Count(phone_.Requests(), HexOf("AT*EOBEX\r", true)), 1);
}

// Exit status 3 with nothing on stdout; stderr holds exactly the devices tried and why each was
// passed over.
TEST_F(CliPorts, AutoWithoutAPhoneSaysWhatItTriedAndExitsThree) {
    StartThree(false);
    CliRun run = Run("--port auto --timeout 1 info");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    std::string dev = (system_.path() / "dev").string();
    EXPECT_EQ(run.err, "zorvak-cli: no phone found; tried:\n  " + dev +
                           "/ttyACM0: no reply in time\n  " + dev +
                           "/ttyACM1: answered, but not as a phone\n");
    ExpectOnlyTheFirstCommandSentToNonPhones();
}

// The by-id link resolves to dev/ttyUSB0, and the udev file is named after ttyUSB0's number 188:0.
// Process 4242's fd 5 links to the same path as dev/ttyACM1, which makes 4242 that port's holder
// under the name in its comm file.
TEST_F(CliPorts, ListsDevicesWithStableNamesMakersAndHolders) {
    StartThree(true);
    Link("../../ttyUSB0", system_.path() / "dev/serial/by-id/usb-Acme_Phone_X-if00");
    Write(system_.path() / "run/udev/data/c188:0", "E:ID_VENDOR=Acme\nE:ID_MODEL=Phone_X\n");
    Write(system_.path() / "proc/4242/comm", "minicom\n");
    Link(modem_.path(), system_.path() / "proc/4242/fd/5");

    CliRun text = Run("ports");
    EXPECT_EQ(text.status, 0) << text.err;
    std::string dev = (system_.path() / "dev").string();
    // The columns are tab-separated: path, kind, maker and holder. The maker is "-" when unknown,
    // and the underscores of the udev model are shown as spaces. The phone appears under its
    // stable by-id name.
    EXPECT_EQ(text.out,
              dev + "/ttyACM0\tusb-modem\t-\tfree\n" + dev +
                  "/ttyACM1\tusb-modem\t-\tin use by minicom (process 4242)\n" + dev +
                  "/serial/by-id/usb-Acme_Phone_X-if00\tusb-serial\tAcme Phone X\tfree\n");
    EXPECT_TRUE(phone_.Requests().empty());  // listing asks nobody

    // The JSON list keeps the text order. With --probe the free devices are asked whether they are
    // a phone, while the held one is not asked at all (phone is null, the modem gets nothing).
    // Probing never switches the phone to file-transfer mode.
    CliRun json = Run("ports --json --probe --timeout 1");
    EXPECT_EQ(json.status, 0) << json.err;
    nlohmann::json list = nlohmann::json::parse(json.out);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["phone"], false);
    EXPECT_EQ(list[0]["probe"], "no reply in time");
    EXPECT_TRUE(list[1]["phone"].is_null());  // held by another program: not asked
    EXPECT_EQ(list[1]["holders"], nlohmann::json::parse(R"([{"pid":4242,"program":"minicom"}])"));
    EXPECT_EQ(list[2]["path"], dev + "/serial/by-id/usb-Acme_Phone_X-if00");
    EXPECT_EQ(list[2]["device"], dev + "/ttyUSB0");
    EXPECT_EQ(list[2]["kind"], "usb-serial");
    EXPECT_EQ(list[2]["vendor"], "Acme");
    EXPECT_EQ(list[2]["model"], "Phone X");
    EXPECT_EQ(list[2]["may_open"], true);
    EXPECT_EQ(list[2]["phone"], true);
    EXPECT_EQ(Count(phone_.Requests(), HexOf("AT*EOBEX\r", true)), 0);
    EXPECT_TRUE(modem_.Requests().empty());
}

// PORT in each expected text is replaced by the simulator's path. rfind(..., 0) == 0 checks that
// stderr starts with that line, and every case exits 3.
TEST_F(CliPorts, AFailedConnectSaysWhyInItsOwnWords) {
    struct Case {
        std::vector<std::string> faults;
        std::string says;
    } cases[] = {
        {{"--silent"},
         "nothing answered on PORT within 1 s; try `zorvak-cli ports` to find the phone's port"},
        {{"--modem"},
         "the device on PORT answered, but not as a phone does; try `zorvak-cli ports` to find the "
         "phone's port"},
        {{"--obex-error"}, "the phone on PORT refused file-transfer mode (AT*EOBEX)"},
    };
    for (const Case& c : cases) {
        SimProcess sim;
        ASSERT_TRUE(sim.Start(c.faults));
        SCOPED_TRACE(c.says);
        CliRun run = RunCli(sim.path(), "--timeout 1 info", work_.path());
        EXPECT_EQ(run.status, 3);
        std::string says = c.says;
        says.replace(says.find("PORT"), 4, sim.path());
        EXPECT_EQ(run.err.rfind("zorvak-cli: " + says + "\n", 0), 0u) << run.err;
    }
    CliRun missing = RunCli("/dev/zorvak-no-such-port", "info", work_.path());
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err.rfind("zorvak-cli: cannot open /dev/zorvak-no-such-port: no such "
                                "device; try `zorvak-cli ports` to find the phone's port\n",
                                0),
              0u)
        << missing.err;
}

// The test process opens the simulator's terminal and takes an exclusive flock. The program must
// then name this process, by the test binary's name and getpid(), as the holder, and send nothing.
TEST_F(CliPorts, APortHeldByAnotherProgramNamesIt) {
    SimProcess sim;
    ASSERT_TRUE(sim.Start());
    int held = open(sim.path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    CliRun run = RunCli(sim.path(), "info", work_.path());
    // Closed right after the run, so the lock is released before any of the checks below.
    close(held);
    EXPECT_EQ(run.status, 3);
    std::string holder = "cli_tests (process " + std::to_string(getpid()) + ")";
    EXPECT_NE(run.err.find("zorvak-cli: cannot open " + sim.path() +
                           ": the port is in use by another program: " + holder),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
