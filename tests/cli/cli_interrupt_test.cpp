// zorvak-cli stopped by Ctrl-C or SIGTERM in the middle of a transfer at 9600 baud: it ends
// between two packets, sends the closing packet, keeps no part of a file on either side, and
// the phone answers the next run at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "../sim/sim_process.h"
#include "cli_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kImei = "490154203237518";
constexpr const char* kClosingPacketHex = "83001170000eff7ddf00822b000008007e";
constexpr const char* kContinuationHex = "830008700005ff7e";
// AT+CGSN, AT*EOBEX, the OBEX CONNECT and the four opening packets.
constexpr size_t kHandshakeRequests = 7;

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class CliInterrupt : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"Audios", "Images", "Videos", "Java"}) {
            fs::create_directories(store.path() / folder);
        }
        WriteFileBytes(audios() / "big.bin", std::string(200000, 'b'));
        WriteFileBytes(audios() / "old.bin", "the old file");
        ASSERT_TRUE(
            sim.Start({"--store", store.path().string(), "--imei", kImei, "--baud", "9600"}));
    }
    fs::path audios() const { return store.path() / "Audios"; }

    // The next run connects with one AT*EOBEX and gets its answer.
    void ExpectThePhoneAnswersAtOnce() {
        CliRun info = RunCli(sim.path(), "info", other.path());
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out, std::string("IMEI: ") + kImei + "\n");
        EXPECT_TRUE(sim.WaitForRequest(kClosingPacketHex, 2));
        std::vector<std::string> requests = sim.Requests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), HexOf("AT*EOBEX\r", true)), 2);
        EXPECT_TRUE(sim.Complaints().empty());
    }

    TempDir store, work, other;
    SimProcess sim;
};

TEST_F(CliInterrupt, CtrlCDuringADownloadLeavesNoFileAndClosesTheConnection) {
    CliChild get({"--port", sim.path(), "get", "Audios", "big.bin"}, work.path());
    ASSERT_TRUE(sim.WaitForRequest(kContinuationHex, 2));
    get.Signal(SIGINT);
    CliRun run = get.Wait();
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find("Audios/big.bin: stopped on request"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(work.path()));  // neither the file nor its hidden part
    EXPECT_TRUE(sim.WaitForRequest(kClosingPacketHex));
    ExpectThePhoneAnswersAtOnce();
}

// The phone drops an upload that ended between blocks: it keeps the file it had.
TEST_F(CliInterrupt, SigtermDuringAnUploadKeepsThePhonesOldFile) {
    WriteFileBytes(work.path() / "new.bin", std::string(60000, 'n'));
    CliChild put({"--port", sim.path(), "put", "--force", "Audios", "new.bin", "old.bin"},
                 work.path());
    // The handshake, then the first packets of the upload's first block.
    ASSERT_TRUE(sim.WaitForRequests(kHandshakeRequests + 2));
    put.Signal(SIGTERM);
    CliRun run = put.Wait();
    EXPECT_EQ(run.status, 143) << run.err;
    EXPECT_TRUE(sim.WaitForRequest(kClosingPacketHex));
    EXPECT_TRUE(ReadFileBytes(work.path() / "new.bin") == std::string(60000, 'n'));
    // Once the next run is answered, the phone has long taken the closing packet.
    ExpectThePhoneAnswersAtOnce();
    EXPECT_EQ(Names(audios()), (std::set<std::string>{"big.bin", "old.bin"}));
    EXPECT_EQ(ReadFileBytes(audios() / "old.bin"), "the old file");
}

}  // namespace

namespace {

// A backup stopped by Ctrl-C keeps what it fetched, no part of the file under way, and a
// manifest that says it is not complete.
TEST_F(CliInterrupt, CtrlCDuringABackupLeavesAManifestThatSaysItIsIncomplete) {
    CliChild backup({"--port", sim.path(), "backup", "bk"}, work.path());
    ASSERT_TRUE(sim.WaitForRequest(kContinuationHex, 2));
    backup.Signal(SIGINT);
    CliRun run = backup.Wait();
    EXPECT_EQ(run.status, 130) << run.err;
    const fs::path manifest = work.path() / "bk" / "manifest.json";
    ASSERT_TRUE(fs::exists(manifest)) << run.err;
    nlohmann::json written = nlohmann::json::parse(ReadFileBytes(manifest));
    EXPECT_EQ(written["complete"], false);
    for (const auto& entry : fs::recursive_directory_iterator(work.path() / "bk")) {
        EXPECT_EQ(entry.path().filename().string().rfind(".zorvak", 0), std::string::npos)
            << entry.path();
    }
    EXPECT_FALSE(fs::exists(work.path() / "bk" / "Audios" / "big.bin"));
    ExpectThePhoneAnswersAtOnce();
}

}  // namespace
