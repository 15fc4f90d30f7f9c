// put against zorvak-phonesim: what it may overwrite, how its operands read, and what it sends
// onto a custom tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "../sim/sim_process.h"
#include "cli_runner.h"

namespace fs = std::filesystem;

namespace {

// Hex of the packet a run sends as it closes the connection; waiting for it shows that the run's
// requests are all logged.
constexpr const char* kClosingPacketHex = "83001170000eff7ddf00822b000008007e";
using namespace std::string_literals;

// The s suffix keeps the embedded zero bytes; a plain literal would cut the string at "MThd".
// kMidi opens with a MIDI header and kWav with a RIFF/WAVE one, so their sound types can be told
// from their content.
const std::string kMidi = "MThd\x00\x00\x00\x06 a tune"s;
const std::string kWav = "RIFF\x24\x00\x00\x00WAVEfmt a beep"s;
// Relative to Audios, this name leads up into MessageTone, to the file that tone() points at.
constexpr const char* kTone = "../MessageTone/Message2.mid";

// Whether any request of the log is a block of an upload (command 0x05 or 0x85).
bool AnyUpload(const std::vector<std::string>& requests) {
    // Searched as a substring anywhere in each request's hex.
    return std::any_of(requests.begin(), requests.end(), [](const std::string& r) {
        return r.find("ff7ddf2005") != std::string::npos ||
               r.find("ff7ddf2085") != std::string::npos;
    });
}

class CliPut : public ::testing::Test {
  protected:
    // The phone already holds Audios/one.mid, with bytes that differ from the local one.mid, so an
    // overwrite shows. notes.txt and empty.mid are there for the sound-type checks.
    void SetUp() override {
        for (const char* folder : {"Audios", "Images", "Videos", "Java", "MessageTone"}) {
            fs::create_directories(store.path() / folder);
        }
        WriteFileBytes(audios() / "one.mid", kMidi);
        WriteFileBytes(work.path() / "one.mid", "MThd new one");
        WriteFileBytes(work.path() / "a.mid", "MThd a");
        WriteFileBytes(work.path() / "b.mid", "MThd b");
        WriteFileBytes(work.path() / "Beep.wav", kWav);
        WriteFileBytes(work.path() / "tune.mid", kMidi);
        WriteFileBytes(work.path() / "notes.txt", "just text");
        WriteFileBytes(work.path() / "empty.mid", "");
        ASSERT_TRUE(sim.Start({"--store", store.path().string()}));
    }
    CliRun Run(const std::string& arguments) { return RunCli(sim.path(), arguments, work.path()); }
    fs::path audios() const { return store.path() / "Audios"; }
    fs::path tone() const { return store.path() / "MessageTone" / "Message2.mid"; }
    // The requests of the runs so far, once the phone has seen each one's closing packet.
    std::vector<std::string> RequestsAfter(int runs) {
        // runs is how many closing packets to wait for, one per run so far. EXPECT rather than
        // ASSERT lets the log still be returned after a timeout.
        EXPECT_TRUE(sim.WaitForRequest(kClosingPacketHex, runs));
        return sim.Requests();
    }

    TempDir store, work;
    SimProcess sim;
};

// A refused put exits 1 and sends no upload block, and the phone's copy keeps kMidi until --force
// replaces it.
TEST_F(CliPut, ANameOnThePhoneIsOverwrittenOnlyWithForce) {
    CliRun refused = Run("put Audios one.mid");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "zorvak-cli: Audios/one.mid: already on the phone (--force overwrites it)\n");
    EXPECT_FALSE(AnyUpload(RequestsAfter(1)));
    EXPECT_EQ(ReadFileBytes(audios() / "one.mid"), kMidi);

    CliRun forced = Run("put --force Audios one.mid");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadFileBytes(audios() / "one.mid"), "MThd new one");

    // The same name twice in one run: the second would replace the first.
    WriteFileBytes(work.path() / "sub" / "a.mid", "MThd other a");
    // Both operands would land on the phone as a.mid. The run exits 1, and the phone keeps the
    // first file's bytes, not those of sub/a.mid.
    CliRun twice = Run("put Audios a.mid sub/a.mid --each");
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("already on the phone"), std::string::npos) << twice.err;
    EXPECT_EQ(ReadFileBytes(audios() / "a.mid"), "MThd a");
}

// A second operand that is not a local file becomes the name on the phone, and --name gives the
// name outright. With --each, or with three local files as in the last case, each file goes under
// its own name.
TEST_F(CliPut, TwoOperandsAreAFileAndItsNameUnlessBothAreLocalFiles) {
    struct Case {
        const char* arguments;
        int status;
        std::vector<std::pair<const char*, const char*>> onPhone;  // name, local file
    } cases[] = {
        {"put Audios a.mid Ring.mid", 0, {{"Ring.mid", "a.mid"}}},
        {"put Audios b.mid --name Other.mid", 0, {{"Other.mid", "b.mid"}}},
        {"put Audios a.mid b.mid --each", 0, {{"a.mid", "a.mid"}, {"b.mid", "b.mid"}}},
        {"put Audios tune.mid Beep.wav notes.txt",
         0,
         {{"tune.mid", "tune.mid"}, {"Beep.wav", "Beep.wav"}, {"notes.txt", "notes.txt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        CliRun run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const auto& [name, local] : c.onPhone) {
            EXPECT_EQ(ReadFileBytes(audios() / name), ReadFileBytes(work.path() / local)) << name;
        }
    }
    // The given name is taken as it stands, with no extension added to it.
    EXPECT_FALSE(fs::exists(audios() / "Ring.mid.mid"));
}

TEST_F(CliPut, TwoLocalFilesWithoutNameOrEachAreAUsageError) {
    // Two local files alone are ambiguous, and --name cannot go with two files or with --each.
    // Each case exits 2 with a one-line message.
    for (const char* arguments : {"put Audios a.mid b.mid", "put Audios a.mid b.mid --name c.mid",
                                  "put Audios a.mid --each --name c.mid"}) {
        SCOPED_TRACE(arguments);
        CliRun run = Run(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    CliRun run = Run("put Audios a.mid b.mid");
    EXPECT_EQ(run.err,
              "zorvak-cli: a.mid and b.mid are both local files: 'zorvak-cli put Audios a.mid "
              "--name b.mid' sends a.mid under the name b.mid, 'zorvak-cli put Audios a.mid b.mid "
              "--each' sends both under their own names\n");
    // None of these usage errors sends the phone anything.
    EXPECT_TRUE(sim.Requests().empty());
}

// The sound type comes from the bytes, not the file name. A WAV, a text or an empty file put onto
// the MIDI tone is refused with exit 1, and only the empty file's message does not offer --force.
TEST_F(CliPut, ACustomToneTakesOnlyItsOwnSoundTypeUnlessForced) {
    struct Case {
        const char* file;
        const char* message;  // "" when it goes
    } cases[] = {
        {"Beep.wav",
         "Beep.wav holds WAV sound; ../MessageTone/Message2.mid is a MIDI tone (--force sends it "
         "anyway)"},
        {"notes.txt",
         "notes.txt holds no MIDI, WAV, AMR or MP3 sound; ../MessageTone/Message2.mid is a MIDI "
         "tone (--force sends it anyway)"},
        {"empty.mid", "empty.mid is empty; ../MessageTone/Message2.mid is a MIDI tone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CliRun run = Run(std::string("put Audios ") + c.file + " " + kTone);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string("zorvak-cli: Audios/") + kTone + ": " + c.message + "\n");
        EXPECT_FALSE(fs::exists(tone()));
    }
    // std::size(cases) is 3, one closing packet per refused run.
    EXPECT_FALSE(AnyUpload(RequestsAfter(std::size(cases))));

    CliRun forced = Run(std::string("put --force Audios Beep.wav ") + kTone);
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadFileBytes(tone()), kWav);

    // A tone of the right type: onto a tone the phone holds only with --force.
    CliRun replacing = Run(std::string("put Audios tune.mid ") + kTone);
    EXPECT_EQ(replacing.status, 1);
    EXPECT_NE(replacing.err.find("already on the phone (--force overwrites it)"), std::string::npos)
        << replacing.err;
    EXPECT_EQ(ReadFileBytes(tone()), kWav);
    EXPECT_EQ(Run(std::string("put --force Audios tune.mid ") + kTone).status, 0);
    EXPECT_EQ(ReadFileBytes(tone()), kMidi);

    fs::remove(tone());
    CliRun fresh = Run(std::string("put Audios tune.mid ") + kTone);
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(ReadFileBytes(tone()), kMidi);
}

}  // namespace
