// zorvak-cli against zorvak-phonesim: outputs, exit codes, and what it leaves on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "../sim/sim_process.h"
#include "cli_runner.h"

namespace fs = std::filesystem;

namespace {

// The largest size a put accepts, as its error message states.
constexpr uint64_t kLargestPhoneFile = 4294967294u;
// Hex of the packet that closes a connection.
constexpr const char* kClosingPacketHex = "83001170000eff7ddf00822b000008007e";

class Cli : public ::testing::Test {
  protected:
    // Audios holds one.mid and two.wav, and Images holds a thumbnail whose name doubles its
    // extension.
    void SetUp() override {
        for (const char* folder : {"Audios", "Images", "Videos", "Java"}) {
            fs::create_directories(store.path() / folder);
        }
        WriteFileBytes(store.path() / "Audios" / "one.mid", "MThd");
        WriteFileBytes(store.path() / "Audios" / "two.wav", "RIFF");
        WriteFileBytes(store.path() / "Images" / "Thumbnails" / "a.jpg.jpg", "thumb");
    }
    // The store and IMEI flags go first, and any fault flags after them.
    void Start(std::vector<std::string> faults = {}) {
        faults.insert(faults.begin(),
                      {"--store", store.path().string(), "--imei", "490154203237518"});
        ASSERT_TRUE(sim.Start(faults));
    }
    CliRun Run(const std::string& arguments) { return RunCli(sim.path(), arguments, work.path()); }

    TempDir store, work;
    SimProcess sim;
};

TEST_F(Cli, InfoPrintsTheImeiAndClosesTheConnection) {
    Start();
    CliRun run = Run("info");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "IMEI: 490154203237518\n");
    // Checked after the run returns, so info must have closed its connection before it exited.
    EXPECT_TRUE(sim.WaitForRequest(kClosingPacketHex));
}

TEST_F(Cli, ListPrintsOneNamePerLine) {
    Start();
    CliRun run = Run("ls Audios");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "one.mid\ntwo.wav\n");
}

TEST_F(Cli, PutThenGetGivesTheSameBytes) {
    Start();
    // A fixed seed gives the same 20000 bytes on every run, each drawn from four values.
    std::mt19937 random(7);
    std::string bytes;
    const char heavy[] = {'\x7D', '\x7E', '\xFF', 'a'};
    for (int i = 0; i < 20000; ++i) bytes.push_back(heavy[random() % 4]);
    WriteFileBytes(work.path() / "up.bin", bytes);

    EXPECT_EQ(Run("put Audios up.bin song.bin").status, 0);
    EXPECT_EQ(ReadFileBytes(store.path() / "Audios" / "song.bin"), bytes);
    CliRun got = Run("get Audios song.bin");
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(ReadFileBytes(work.path() / "song.bin"), bytes);
    fs::create_directories(work.path() / "into");
    // A folder as the last get operand puts the file inside it, under its own name.
    EXPECT_EQ(Run("get Audios song.bin into").status, 0);
    EXPECT_EQ(ReadFileBytes(work.path() / "into" / "song.bin"), bytes);
}

// Sizes around the 16 MiB that three size bytes would wrap at come back whole.
TEST_F(Cli, LargeFilesRoundTripWhole) {
    Start();
    std::mt19937 random(16);
    std::string bytes(17u << 20, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    // 16u << 20 is 16777216, so the sizes are 16777215, 16777216, 16777217 and 17825792; each is
    // put under the same name and fetched back.
    for (size_t size : {(16u << 20) - 1, 16u << 20, (16u << 20) + 1, 17u << 20}) {
        SCOPED_TRACE(size);
        std::string file = bytes.substr(0, size);
        WriteFileBytes(work.path() / "up.bin", file);
        fs::remove(work.path() / "big.bin");  // else put cannot tell a rename from two files
        CliRun put = Run("put --force Audios up.bin big.bin");
        EXPECT_EQ(put.status, 0) << put.err;
        CliRun got = Run("get Audios big.bin");
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(fs::file_size(work.path() / "big.bin"), size);
        EXPECT_TRUE(ReadFileBytes(work.path() / "big.bin") == file);
    }
    // The simulator recorded no complaints across all four round trips.
    EXPECT_TRUE(sim.Complaints().empty());
}

// A phone whose data does not match the size it announced gives no file and exit 1.
TEST_F(Cli, DataBeyondTheAnnouncedSizeGivesNoFile) {
    // one.mid holds 4 bytes, so an announced size of 0 or 3 falls short of the data that follows;
    // the simulator restarts with each announced size.
    for (const char* announced : {"0", "3"}) {
        SCOPED_TRACE(announced);
        sim.Stop();
        Start({"--announce-size", announced});
        CliRun run = Run("get Audios one.mid");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("more data than the file size it announced"), std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(work.path() / "one.mid"));
    }
}

// A phone that answers every listing continuation with one byte is let go once the listing
// has taken as many exchanges as the largest real one could.
TEST_F(Cli, TricklingListingEndsCut) {
    Start({"--trickle-listing"});
    CliRun run = Run("--timeout 3 ls Audios");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("listing of Audios cut"), std::string::npos) << run.err;
}

// A file that could not come back whole is refused before anything goes to the phone.
TEST_F(Cli, FileTooLargeForThePhoneIsRefusedUnsent) {
    Start();
    fs::create_directories(work.path());
    {
        // Seeking to kLargestPhoneFile and writing one byte gives a file of 4294967295 bytes that
        // takes almost no disk space.
        std::ofstream sparse(work.path() / "huge.bin", std::ios::binary);
        sparse.seekp(static_cast<std::streamoff>(kLargestPhoneFile));
        sparse.put('x');  // one byte more than the largest, sparse
    }
    CliRun run = Run("put Audios huge.bin");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("at most 4294967294 bytes"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(store.path() / "Audios" / "huge.bin"));
}

TEST_F(Cli, GetNamesTheLocalFileAfterTheLastPathComponent) {
    Start();
    // The thumbnail is saved locally under the part of its name after the last slash.
    EXPECT_EQ(Run("get Images Thumbnails/a.jpg.jpg").status, 0);
    EXPECT_EQ(ReadFileBytes(work.path() / "a.jpg.jpg"), "thumb");
}

TEST_F(Cli, FailedGetLeavesNoFile) {
    Start();
    CliRun run = Run("get Audios missing.mid");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing.mid"), std::string::npos);
    EXPECT_FALSE(fs::exists(work.path() / "missing.mid"));
    EXPECT_FALSE(fs::exists(work.path() / "missing.mid.part"));
    // workDir can be empty only because RunShell removes its own output files after reading them.
    EXPECT_TRUE(fs::is_empty(work.path()));  // nor a hidden file aside
}

TEST_F(Cli, GetBrokenOffByAPulledCableLeavesNoFile) {
    WriteFileBytes(store.path() / "Audios" / "long.bin", std::string(30000, 'x'));
    // The simulator breaks off partway through the 30000-byte file, and --timeout 2 bounds the
    // wait for the rest.
    Start({"--hangup-after", "10"});
    CliRun run = Run("--timeout 2 get Audios long.bin");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(work.path() / "long.bin"));
    EXPECT_FALSE(fs::exists(work.path() / "long.bin.part"));
    EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST_F(Cli, RemoveDeletesOnceThenFails) {
    Start();
    EXPECT_EQ(Run("rm Audios one.mid").status, 0);
    EXPECT_FALSE(fs::exists(store.path() / "Audios" / "one.mid"));
    CliRun again = Run("rm Audios one.mid");
    EXPECT_EQ(again.status, 1);
    EXPECT_FALSE(again.err.empty());
}

TEST_F(Cli, UsageErrorsTouchNoPhone) {
    Start();
    // Each of these exits 2: no command, a command without its operands, an unknown command, a
    // timeout that is not a number, and an extra operand.
    for (const char* arguments :
         {"", "ls", "get Audios", "rm Audios", "frobnicate", "--timeout x info", "info extra"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(arguments).status, 2);
    }
    // None of them sends the phone anything.
    EXPECT_TRUE(sim.Requests().empty());
}

// Each case makes the connect fail with exit 3; a short IMEI and no answer give the same message.
TEST_F(Cli, ConnectionFailuresExitThreeWithTheMessage) {
    struct Case {
        std::vector<std::string> faults;
        const char* message;
    } cases[] = {
        {{"--obex-error"}, "Failed to initiate OBEX connection"},
        {{"--short-imei"}, "Failed to get IMEI number"},
        {{"--silent"}, "Failed to get IMEI number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        sim.Stop();
        Start(c.faults);
        CliRun run = Run("--timeout 1 info");
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // A port that does not exist also exits 3.
    CliRun missing = RunCli("/dev/zorvak-no-such-port", "info", work.path());
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find("Failed to open com port. Check com port setting"),
              std::string::npos);
}

TEST_F(Cli, ObexFailureIsTriedOnceMore) {
    Start({"--obex-error"});
    // The run's outcome is ignored here; only the requests it sent matter.
    Run("info");
    int eobex = 0;
    for (const std::string& request : sim.Requests()) {
        eobex += request == HexOf("AT*EOBEX\r", true);
    }
    // One try plus one retry: AT*EOBEX goes out exactly twice.
    EXPECT_EQ(eobex, 2);
}

}  // namespace
