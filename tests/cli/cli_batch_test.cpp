// zorvak-cli's options, batches, backups and output forms against zorvak-phonesim.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "../sim/sim_process.h"
#include "cli_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kImei = "490154203237518";
// The start of a download request's frame: the file service, command 0x86.
constexpr const char* kDownloadRequestHex = "ff7ddf2086";
constexpr const char* kClosingPacketHex = "83001170000eff7ddf00822b000008007e";

// stderr is exactly one summary line: "zorvak-cli: COUNTS in M:SS, TAIL".
bool IsSummary(const std::string& err, const std::string& counts, const std::string& tail) {
    // The four characters this check leaves between head and end are the M:SS elapsed time. For
    // counts "1 file, 39.1 KB" and tail "0 failed", the size must equal the head plus 4 plus ", 0
    // failed\n". A time of ten minutes or more, or any second line, makes the sizes differ and the
    // check false.
    std::string head = "zorvak-cli: " + counts + " in ";
    std::string end = ", " + tail + "\n";
    // rfind(head, 0) == 0 tests only that err starts with head; compare tests that it ends with
    // end.
    return err.rfind(head, 0) == 0 && err.size() == head.size() + 4 + end.size() &&
           err.compare(err.size() - end.size(), end.size(), end) == 0;
}

// Each test gets a fresh phone store, a work folder the program runs in and a simulator. The three
// files from SetUp are 8, 8 and 9 bytes, which gives the 16 B and 25 B totals the summaries
// expect. Some tests write into the store before calling Start, so the simulator sees those files
// from its first request.
class CliBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        // MakeEmptyPhone lays out the phone's folders before any file is written into Audios.
        MakeEmptyPhone(store.path());
        WriteFileBytes(audios() / "one.mid", "MThd one");
        WriteFileBytes(audios() / "two.wav", "RIFF two");
        // The capital B sorts before the lowercase names, so listings expect "Bell.mid" first.
        WriteFileBytes(audios() / "Bell.mid", "MThd bell");
    }
    void Start(std::vector<std::string> options = {}) {
        // The store and IMEI go first; tests add only behaviour options such as --silent-after or
        // --link.
        options.insert(options.begin(), {"--store", store.path().string(), "--imei", kImei});
        ASSERT_TRUE(sim.Start(options));
    }
    // Relative paths in arguments, such as "got" or "saved", land under work.path() because the
    // program runs there.
    CliRun Run(const std::string& arguments) { return RunCli(sim.path(), arguments, work.path()); }
    // The line names the program as "$CLI" and must give the port itself, by --port or
    // ZORVAK_PORT.
    CliRun Shell(const std::string& line) { return RunShell(line, work.path()); }
    fs::path audios() const { return store.path() / "Audios"; }
    // The requests logged once the phone has seen the closing packet of `connections` runs:
    // the program may end before the phone has logged its last request.
    size_t RequestsAfter(int connections) {
        // The count is cumulative since Start: after five ls runs the test waits for the fifth
        // closing packet, and only then reads the log size.
        EXPECT_TRUE(sim.WaitForRequest(kClosingPacketHex, connections));
        return sim.Requests().size();
    }
    TempDir store, work;
    SimProcess sim;
};

TEST_F(CliBatch, HelpAndVersionPrintOnStdoutWithoutThePhone) {
    Start();
    struct Case {
        const char* arguments;
        const char* shows;
    } cases[] = {
        {"--help", "Usage: zorvak-cli"}, {"-h", "Commands:"},
        {"ls --help", "FOLDER"},         {"get -h", "--dest"},
        {"put --help", "--name"},        {"restore --help", "--force"},
        {"--version", "zorvak-cli 0."},  {"java-install --help", "--slot"},
        {"-V", "zorvak-cli 0."},         {"help", "Usage: zorvak-cli"},
        {"help get", "--dest"},
    };
    // No case names a port, so none of these can reach the phone; the empty request log at the end
    // confirms it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        CliRun run = Shell(std::string("\"$CLI\" ") + c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
        // Help and version go to stdout only, leaving stderr empty.
        EXPECT_EQ(run.err, "");
    }
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(CliBatch, HelpCommandPrintsWhatTheHelpOptionPrints) {
    Start();
    struct Case {
        const char* command;
        const char* option;
    } cases[] = {
        {"help", "--help"},
        {"help get", "get --help"},
        {"help java-rm", "java-rm --help"},
        {"--port /dev/zorvak-none help ls", "ls --help"},
        {"-V", "--version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // ZORVAK_PORT is unset so the help command must work with no port at all; the "--port
        // /dev/zorvak-none" case must also succeed and print the same text.
        CliRun command = Shell(std::string("unset ZORVAK_PORT; \"$CLI\" ") + c.command);
        CliRun option = Shell(std::string("unset ZORVAK_PORT; \"$CLI\" ") + c.option);
        EXPECT_EQ(command.status, 0) << command.err;
        EXPECT_FALSE(command.out.empty());
        // The command form and the option form must print byte-for-byte the same text.
        EXPECT_EQ(command.out, option.out);
    }
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(CliBatch, AnUnknownCommandIsNamedWithTheNearestOne) {
    Start();
    struct Case {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"lss Audios", "unknown command 'lss'; did you mean 'ls'?"},
        {"git Audios a.mid", "unknown command 'git'; did you mean 'get'?"},
        {"java-instal a.jar", "unknown command 'java-instal'; did you mean 'java-install'?"},
        {"hlep", "unknown command 'hlep'; did you mean 'help'?"},
        {"frobnicate", "unknown command 'frobnicate'\n"},
        {"help lss", "unknown command 'lss'; did you mean 'ls'?"},
        {"--fast info", "--fast"},
        {"--fast", "unknown option '--fast'\n"},
        {"", "no command given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Run does pass the simulator's port, yet the empty request log after the loop shows usage
        // errors stop before connecting.
        CliRun run = Run(c.arguments);
        // Usage errors exit with 2, unlike failed transfers (1) and connection failures (3).
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("zorvak-cli: ", 0), 0u) << run.err;
        // "lss", "git", "java-instal" and "hlep" get a suggestion; "frobnicate" gets none, so its
        // message ends right after the name. "--fast info" only has to name the option.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(CliBatch, EveryFormOfThePortAndTheOptions) {
    Start();
    std::string port = sim.path();
    for (std::string line :
         {"\"$CLI\" --port=" + port + " info", "\"$CLI\" --port " + port + " info",
          "\"$CLI\" -p " + port + " info", "\"$CLI\" info --port " + port,
          "ZORVAK_PORT=" + port + " \"$CLI\" info",
          "ZORVAK_PORT=/dev/zorvak-none \"$CLI\" --port " + port + " info",
          "\"$CLI\" --port " + port + " --timeout=3 -q info",
          "\"$CLI\" --port " + port + " --timeout 3 --quiet info"}) {
        SCOPED_TRACE(line);
        CliRun run = Shell(line);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string("IMEI: ") + kImei + "\n");
    }
    // With no port from either source the run is a usage error, exit 2, and the message names
    // ZORVAK_PORT.
    CliRun none = Shell("unset ZORVAK_PORT; \"$CLI\" info");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("ZORVAK_PORT"), std::string::npos);
}

TEST_F(CliBatch, VerboseWritesEveryPacketInHex) {
    Start();
    CliRun run = Run("-v info");
    EXPECT_EQ(run.status, 0) << run.err;
    // "AT*EOBEX\r" going out, and the closing packet.
    EXPECT_NE(run.err.find("] > 41 54 2a 45 4f 42 45 58 0d"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("] > 83 00 11 70 00 0e ff 7d df 00 82 2b 00 00 08 00 7e"),
              std::string::npos);
    EXPECT_NE(run.err.find("] < "), std::string::npos);
    // Without -v, info writes nothing to stderr.
    EXPECT_EQ(Run("info").err, "");
}

TEST_F(CliBatch, FoldersByAnyCaseAndLabelUnknownOnesExitTwo) {
    Start();
    // Folder names match in any case and in the singular, so "audio" reaches Audios.
    for (const char* folder : {"Audios", "audios", "AUDIO", "Audio", "audio"}) {
        SCOPED_TRACE(folder);
        CliRun run = Run(std::string("ls ") + folder);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "Bell.mid\none.mid\ntwo.wav\n");
    }
    // All five ls runs must have closed before the count is taken.
    size_t before = RequestsAfter(5);
    for (const char* arguments : {"ls Music", "get Pictures a.jpg", "pull Custom"}) {
        SCOPED_TRACE(arguments);
        CliRun run = Run(arguments);
        EXPECT_EQ(run.status, 2);
        // Music, Pictures and Custom are refused with exit 2; the closing-packet count staying at
        // five shows they never connected.
        EXPECT_NE(run.err.find("Audios, Images, Videos or Java"), std::string::npos) << run.err;
    }
    EXPECT_EQ(RequestsAfter(5), before);
}

TEST_F(CliBatch, PatternsAndSeveralNamesGoIntoAFolder) {
    Start();
    // With several names the last argument is the destination folder; '*.mid' matches one.mid and
    // Bell.mid.
    CliRun run = Run("get Audios '*.mid' two.wav got");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FilesUnder(work.path() / "got"),
              (std::map<std::string, std::string>{
                  {"Bell.mid", "MThd bell"}, {"one.mid", "MThd one"}, {"two.wav", "RIFF two"}}));
    // With --dest, every name is a source: 'B*' matches only Bell.mid, and one.mid is added, so
    // two files.
    CliRun dest = Run("get --dest d2 Audios 'B*' one.mid");
    EXPECT_EQ(dest.status, 0) << dest.err;
    EXPECT_EQ(FilesUnder(work.path() / "d2").size(), 2u);

    CliRun nothing = Run("get Audios 'x*'");
    // A pattern matching nothing is a run failure (exit 1), not a usage error.
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.err.find("no name in Audios matches 'x*'"), std::string::npos) << nothing.err;
}

TEST_F(CliBatch, ABatchDoesTheRestAfterAFailure) {
    Start();
    WriteFileBytes(work.path() / "a.mid", "a");
    WriteFileBytes(work.path() / "b.mid", "b");
    CliRun put = Run("put Audios a.mid missing.mid b.mid");
    // missing.mid fails, yet a.mid and b.mid are both uploaded around it.
    EXPECT_EQ(put.status, 1);
    EXPECT_EQ(ReadFileBytes(audios() / "a.mid"), "a");
    EXPECT_EQ(ReadFileBytes(audios() / "b.mid"), "b");
    // An upload prints no summary, so the single stderr line is the failure for missing.mid.
    EXPECT_EQ(std::count(put.err.begin(), put.err.end(), '\n'), 1) << put.err;
    EXPECT_NE(put.err.find("missing.mid"), std::string::npos);

    CliRun get = Run("get Audios one.mid gone.mid two.wav out");
    EXPECT_EQ(get.status, 1);
    // The failure, then the summary.
    EXPECT_EQ(std::count(get.err.begin(), get.err.end(), '\n'), 2) << get.err;
    EXPECT_NE(get.err.find("Audios/gone.mid"), std::string::npos);
    // 16 B is one.mid's 8 bytes plus two.wav's 8; gone.mid counts only as failed.
    EXPECT_NE(get.err.find("zorvak-cli: 2 files, 16 B in "), std::string::npos) << get.err;
    EXPECT_NE(get.err.find(", 1 failed\n"), std::string::npos) << get.err;
    EXPECT_EQ(FilesUnder(work.path() / "out").size(), 2u);
    EXPECT_FALSE(fs::exists(work.path() / "out" / "gone.mid"));
}

TEST_F(CliBatch, DashIsStdoutForGetAndStdinForPut) {
    Start();
    // 5004 bytes that start with a NUL, the bytes 0x7e and 0x7d and a high byte, so stdin and
    // stdout must carry raw binary unchanged.
    std::string bytes = std::string("\x00\x7e\x7d\xff", 4) + std::string(5000, 'z');
    WriteFileBytes(work.path() / "in.bin", bytes);
    // The shell feeds in.bin on stdin; --name gives the phone a name, since "-" has none.
    CliRun put = Shell("\"$CLI\" --port " + sim.path() + " put Audios - --name piped.bin < in.bin");
    EXPECT_EQ(put.status, 0) << put.err;
    EXPECT_EQ(ReadFileBytes(audios() / "piped.bin"), bytes);
    CliRun get = Run("get Audios piped.bin -");
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, bytes);
    // "-" as the destination means stdout, so no file named "-" may appear.
    EXPECT_FALSE(fs::exists(work.path() / "-"));

    // Without --name there is no name for stdin: a usage error, exit 2.
    EXPECT_EQ(Run("put Audios -").status, 2);  // no name for stdin
    // JSON output and file bytes would both need stdout, so this is refused with exit 2.
    EXPECT_EQ(Run("--json get Audios one.mid -").status, 2);
    // The pattern only turns out to match two files on the phone, so this fails at run time with
    // exit 1.
    EXPECT_EQ(Run("get Audios '*.mid' -").status, 1);  // several files, one stdout
}

TEST_F(CliBatch, PullTwiceTakesNothingTheSecondTime) {
    Start();
    // Without a destination, pull writes into a folder named after the phone folder, under work.
    CliRun first = Run("--json pull Audios");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(FilesUnder(work.path() / "Audios").size(), 3u);
    nlohmann::json firstFiles = nlohmann::json::parse(first.out)["files"];
    EXPECT_EQ(firstFiles.size(), 3u);
    for (const auto& file : firstFiles) EXPECT_EQ(file["result"], "done");

    // The first run must have closed before its requests are counted, so `before` splits the log
    // between the two runs.
    size_t before = RequestsAfter(1);
    CliRun second = Run("--json pull Audios");
    EXPECT_EQ(second.status, 0) << second.err;
    // Wait for the second run's closing packet so its requests are all in the log read below.
    RequestsAfter(2);
    nlohmann::json secondFiles = nlohmann::json::parse(second.out)["files"];
    EXPECT_EQ(secondFiles.size(), 3u);
    for (const auto& file : secondFiles) {
        EXPECT_EQ(file["result"], "skipped");
    }
    std::vector<std::string> requests = sim.Requests();
    // Counts download requests in the log slice [from, to) by the start of their frame.
    auto downloads = [&](size_t from, size_t to) {
        return std::count_if(
            requests.begin() + from, requests.begin() + to,
            [](const std::string& r) { return r.find(kDownloadRequestHex) != std::string::npos; });
    };
    EXPECT_EQ(downloads(0, before), 3);
    // The second pull skips all three files without sending a single download request.
    EXPECT_EQ(downloads(before, requests.size()), 0);
    WriteFileBytes(work.path() / "Audios" / "one.mid", "changed here");
    // A local file that differs is still skipped without --force; with it, the phone's copy
    // replaces the local one.
    EXPECT_EQ(Run("pull --force Audios").status, 0);
    EXPECT_EQ(ReadFileBytes(work.path() / "Audios" / "one.mid"), "MThd one");
}

TEST_F(CliBatch, BackupThenRestoreOntoAnEmptyPhoneGivesTheSamePhone) {
    // The sample is copied into the temporary store so the simulator never changes
    // ZORVAK_SAMPLE_DIR itself.
    fs::copy(ZORVAK_SAMPLE_DIR, store.path() / "sample", fs::copy_options::recursive);
    SimProcess sample;
    ASSERT_TRUE(sample.Start({"--store", (store.path() / "sample").string()}));
    CliRun backup = RunCli(sample.path(), "backup saved", work.path());
    EXPECT_EQ(backup.status, 0) << backup.err;
    // Backups keep each Java application in a folder named by its slot and name, and keep Custom
    // tones and the Images/Thumbnails folder.
    EXPECT_TRUE(fs::exists(work.path() / "saved" / "Java" / "00 Snake" / "00.jar"));
    EXPECT_TRUE(fs::exists(work.path() / "saved" / "Custom tones" / "SMS Tone 1.mid"));
    EXPECT_TRUE(fs::exists(work.path() / "saved" / "Images" / "Thumbnails"));

    TempDir empty;
    MakeEmptyPhone(empty.path());
    SimProcess fresh;
    ASSERT_TRUE(fresh.Start({"--store", empty.path().string()}));
    // The restore runs from the same work folder, so "saved" is the folder the backup just wrote.
    CliRun restore = RunCli(fresh.path(), "restore saved", work.path());
    EXPECT_EQ(restore.status, 0) << restore.err;
    std::map<std::string, std::string> expected = FilesUnder(store.path() / "sample");
    expected.erase("Java/contentInfo");  // rebuilt by the phone after an install
    expected.erase("Java/pushlist");
    // Apart from the two rebuilt Java files, the restored phone must hold exactly the sample's
    // files and bytes.
    EXPECT_EQ(FilesUnder(empty.path()), expected);

    // Again: everything is there, nothing is overwritten.
    CliRun again = RunCli(fresh.path(), "--quiet restore saved", work.path());
    EXPECT_EQ(again.status, 0) << again.err;
    // A second restore onto the now-full phone must succeed and change nothing.
    EXPECT_EQ(FilesUnder(empty.path()), expected);
}

TEST_F(CliBatch, RestoreRefusesForeignFilesAndTakenSlots) {
    WriteFileBytes(work.path() / "saved" / "Audios" / "new.mid", "new");
    WriteFileBytes(work.path() / "saved" / "notes.txt", "mine");
    WriteFileBytes(work.path() / "saved" / "Custom tones" / "My tone.mid", "x");
    WriteFileBytes(work.path() / "saved" / "Java" / "05 Racer" / "05.jad",
                   "MIDlet-Name: Racer\r\n");
    WriteFileBytes(work.path() / "saved" / "Java" / "05 Racer" / "05.jar", "PK");
    // Slots 00 to 63 all get a different application, so slot 05, which the backup wants, is
    // taken.
    for (int slot = 0; slot < 64; ++slot) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d.jad", slot);
        WriteFileBytes(store.path() / "Java" / name, "MIDlet-Name: App\r\n");
    }
    Start();
    CliRun run = Run("restore saved");
    // Refused entries fail the run with exit 1 while everything else is still restored.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadFileBytes(audios() / "new.mid"), "new");  // the rest was done
    for (const char* shown : {"notes.txt: not part of a backup", "My tone.mid: not a custom tone",
                              "slot 05 holds another application"}) {
        EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
    }
    // The application in slot 05 stays as it was, and the backup's jar is not written beside it.
    EXPECT_EQ(ReadFileBytes(store.path() / "Java" / "05.jad"), "MIDlet-Name: App\r\n");
    EXPECT_FALSE(fs::exists(store.path() / "Java" / "05.jar"));
}

TEST_F(CliBatch, BadDestinationsAndNamesFailClearly) {
    WriteFileBytes(work.path() / "afile", "keep");
    WriteFileBytes(work.path() / "empty.mid", "");
    // A 250-character local name, kept under a common 255-byte filename limit.
    WriteFileBytes(work.path() / (std::string(300, 'n') + ".mid").substr(0, 250), "long");
    Start();
    struct Case {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"get Audios '*.mid' afile", "afile is a file"},
        {"pull Audios afile", "afile is a file"},
        {"put Audios empty.mid", "empty"},
        {"put Audios empty.mid --name 'caf\xE2\x82\xAC.mid'", "Latin-1"},
        {"get Audios 'caf\xE2\x82\xAC.mid'", "Latin-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        CliRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Naming a file as a destination folder must leave that file untouched, and an empty upload
    // must not create the file on the phone.
    EXPECT_EQ(ReadFileBytes(work.path() / "afile"), "keep");
    EXPECT_FALSE(fs::exists(audios() / "empty.mid"));

    std::string longName(300, 'n');
    // A 300-character name for the phone must fail the upload with exit 1.
    CliRun tooLong = Run("put Audios afile " + longName);
    EXPECT_EQ(tooLong.status, 1) << tooLong.err;
    CliRun longGet = Run("get Audios " + longName);
    EXPECT_EQ(longGet.status, 1) << longGet.err;
    // The long name must fail as an ordinary error, with no "terminate" text from an uncaught
    // exception.
    EXPECT_EQ(longGet.err.find("terminate"), std::string::npos);
    // Waits for seven closing packets: one from each of the five cases and the two long-name runs.
    EXPECT_TRUE(sim.WaitForRequest(kClosingPacketHex, 2 + std::size(cases)));
}

TEST_F(CliBatch, ControlCharactersAreEscapedExceptInJson) {
    WriteFileBytes(audios() / "bell\aname.mid", "b");
    // This name holds an escape sequence and a BEL, which a terminal would act on if printed raw.
    WriteFileBytes(audios() / "\x1b]0;owned\a", "e");
    WriteFileBytes(audios() / "two\nlines", "t");
    fs::remove(audios() / "one.mid");
    fs::remove(audios() / "two.wav");
    Start();
    CliRun ls = Run("ls Audios");
    EXPECT_EQ(ls.status, 0) << ls.err;
    // Plain output escapes control characters as \x1b, \a and \n; the name starting with ESC sorts
    // first.
    EXPECT_EQ(ls.out, "\\x1b]0;owned\\a\nBell.mid\nbell\\aname.mid\ntwo\\nlines\n");

    CliRun json = Run("--json ls Audios");
    EXPECT_EQ(json.status, 0) << json.err;
    nlohmann::json listing = nlohmann::json::parse(json.out);
    // JSON output keeps the names byte-for-byte, since JSON escapes them itself.
    EXPECT_EQ(listing["names"],
              (nlohmann::json{"\x1b]0;owned\a", "Bell.mid", "bell\aname.mid", "two\nlines"}));
    // "complete" is true because the listing was read to its end.
    EXPECT_EQ(listing["complete"], true);

    CliRun pulled = Run("pull Audios here");
    EXPECT_EQ(pulled.status, 0) << pulled.err;
    // Pulled files replace each control character with % and two uppercase hex digits, so BEL
    // becomes %07 and a newline %0A.
    EXPECT_EQ(FilesUnder(work.path() / "here"),
              (std::map<std::string, std::string>{{"Bell.mid", "MThd bell"},
                                                  {"%1B]0;owned%07", "e"},
                                                  {"bell%07name.mid", "b"},
                                                  {"two%0Alines", "t"}}));
}

TEST_F(CliBatch, JsonForInfoAndJavaApplications) {
    WriteFileBytes(store.path() / "Java" / "02.jad", "MIDlet-Name: Racer\r\nMIDlet-Vendor: T\r\n");
    Start();
    CliRun info = Run("--json info");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(nlohmann::json::parse(info.out)["imei"], kImei);
    // --json is also taken after the command name.
    CliRun java = Run("java-ls --json");
    EXPECT_EQ(java.status, 0) << java.err;
    nlohmann::json apps = nlohmann::json::parse(java.out);
    ASSERT_EQ(apps.size(), 1u);
    // The slot comes from the descriptor's file name "02.jad" and the name from its MIDlet-Name
    // line.
    EXPECT_EQ(apps[0]["slot"], 2);
    EXPECT_EQ(apps[0]["name"], "Racer");
    EXPECT_EQ(apps[0]["descriptor"], "02.jad");
}

TEST_F(CliBatch, ProgressOnATerminalAndNoneOnAPipe) {
    // 40000 bytes shows as 39.1 KB: 40000 / 1024 is about 39.06.
    WriteFileBytes(audios() / "big.bin", std::string(40000, 'x'));
    Start();
    CliRun terminal =
        RunCliOnTerminal({"--port", sim.path(), "get", "Audios", "big.bin"}, work.path());
    EXPECT_EQ(terminal.status, 0) << terminal.err;
    EXPECT_NE(terminal.err.find("big.bin  39.1 KB of 39.1 KB"), std::string::npos) << terminal.err;
    // Cleared at the end, before the summary.
    EXPECT_NE(terminal.err.find("\r\x1b[Kzorvak-cli: 1 file, 39.1 KB in "), std::string::npos)
        << terminal.err;
    // After the last line clear, no escape sequence follows, so the summary is left plain on the
    // screen.
    EXPECT_EQ(terminal.err.find("\x1b", terminal.err.rfind("\r\x1b[K") + 4), std::string::npos);

    CliRun quiet =
        RunCliOnTerminal({"--port", sim.path(), "-q", "get", "Audios", "big.bin"}, work.path());
    EXPECT_EQ(quiet.status, 0);
    // --quiet drops both the progress line and the summary, even on a terminal.
    EXPECT_EQ(quiet.err, "");
    CliRun piped = Run("get Audios big.bin");
    EXPECT_EQ(piped.status, 0);
    // On a pipe there is no progress line, only the one summary line.
    EXPECT_TRUE(IsSummary(piped.err, "1 file, 39.1 KB", "0 failed")) << piped.err;
}

TEST_F(CliBatch, ABatchOnATerminalShowsItsPlaceAndTheTimeLeftForAll) {
    Start();
    CliRun run = RunCliOnTerminal(
        {"--port", sim.path(), "get", "Audios", "one.mid", "two.wav", "Bell.mid", "out"},
        work.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // On a terminal each file's line is prefixed with its place in the batch.
    EXPECT_NE(run.err.find("1 of 3  one.mid  8 B of 8 B"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("2 of 3  two.wav"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("3 of 3  Bell.mid  9 B of 9 B"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("all 0:00 left"), std::string::npos) << run.err;
    // The line is gone before the summary, which stays.
    EXPECT_NE(run.err.find("\r\x1b[Kzorvak-cli: 3 files, 25 B in "), std::string::npos) << run.err;
}

TEST_F(CliBatch, GetPullBackupAndRestoreEndWithASummary) {
    // A local one.mid that differs from the phone's makes pull skip it: 2 files and 17 B are
    // two.wav's 8 and Bell.mid's 9.
    WriteFileBytes(work.path() / "Audios" / "one.mid", "kept");
    Start();
    struct Case {
        const char* arguments;
        const char* counts;  // files and bytes
        const char* tail;    // skipped and failed
    } cases[] = {
        {"get Audios one.mid two.wav got", "2 files, 16 B", "0 failed"},
        {"get Audios one.mid gone.mid got2", "1 file, 8 B", "1 failed"},
        {"pull Audios", "2 files, 17 B", "1 skipped, 0 failed"},
        {"backup saved", "3 files, 25 B", "3 new, 0 updated, 0 unchanged, 0 gone, 0 failed"},
        {"restore saved", "0 files, 0 B", "3 skipped, 0 failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        CliRun run = Run(c.arguments);
        // Everything before the last "zorvak-cli: " is failure text; only the rest must be the
        // summary line.
        std::string failure = run.err.substr(0, run.err.rfind("zorvak-cli: "));
        EXPECT_TRUE(IsSummary(run.err.substr(failure.size()), c.counts, c.tail)) << run.err;
        CliRun quiet = Run(std::string("--quiet ") + c.arguments);
        // With --quiet the summary's counts no longer appear on stderr.
        EXPECT_EQ(quiet.err.find(c.counts), std::string::npos) << quiet.err;
    }
    // Uploads write nothing to stderr even without --quiet; the source is the copy pull placed
    // under work/Audios.
    EXPECT_EQ(Run("put --force Audios Audios/one.mid").err, "");  // an upload says nothing
}

TEST_F(CliBatch, JsonCarriesTheSummary) {
    Start();
    CliRun run = Run("--json get Audios one.mid gone.mid two.wav got");
    EXPECT_EQ(run.status, 1);
    // With --json the summary goes on stdout inside the report, with the same counts the stderr
    // summary shows.
    nlohmann::json summary = nlohmann::json::parse(run.out)["summary"];
    EXPECT_EQ(summary["files"], 2);
    EXPECT_EQ(summary["bytes"], 16);
    EXPECT_EQ(summary["skipped"], 0);
    EXPECT_EQ(summary["failed"], 1);
    EXPECT_TRUE(summary["seconds"].is_number());
    // --quiet silences stderr but leaves the JSON report whole.
    CliRun quiet = Run("--json --quiet pull Audios");
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(nlohmann::json::parse(quiet.out)["summary"]["files"], 3);
}

TEST_F(CliBatch, ASilentObexStepIsNotTriedAgain) {
    Start({"--silent-after", "1"});  // answers AT+CGSN, then nothing
    CliRun run = Run("--timeout 1 info");
    // Exit 3 marks a connection that could not be made.
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("Failed to initiate OBEX connection"), std::string::npos) << run.err;
    int eobex = 0;
    for (const std::string& request : sim.Requests()) {
        // Counts how often the AT*EOBEX line was sent; it must be sent once and not retried.
        eobex += request == HexOf("AT*EOBEX\r", true);
    }
    EXPECT_EQ(eobex, 1);
}

TEST_F(CliBatch, ListsLongFoldersWholeAndSaysWhenOneBrokeOff) {
    std::set<std::string> names;
    // 1500 names, "Picture 1000.jpg" to "Picture 2499.jpg", so the listing takes many pages.
    for (int i = 0; i < 1500; ++i) {
        std::string name = "Picture " + std::to_string(1000 + i) + ".jpg";
        WriteFileBytes(store.path() / "Images" / name, "j");
        names.insert(name);
    }
    Start();
    CliRun whole = Run("ls Images");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(std::count(whole.out.begin(), whole.out.end(), '\n'), 1500);

    // The simulator is restarted with the same store but now drops the line partway through.
    sim.Stop();
    Start({"--hangup-after", "9"});  // the line drops a few pages into the listing
    CliRun cut = Run("--timeout 1 ls Images");
    EXPECT_EQ(cut.status, 1);
    // A broken-off listing exits 1 with exactly one stderr line saying so.
    EXPECT_EQ(std::count(cut.err.begin(), cut.err.end(), '\n'), 1) << cut.err;
    EXPECT_NE(cut.err.find("listing of Images broken off"), std::string::npos);
    std::istringstream lines(cut.out);
    int shown = 0;
    for (std::string line; std::getline(lines, line); ++shown) {
        // Every printed line must be a whole name from the set, never a fragment.
        EXPECT_TRUE(names.count(line)) << line;  // never half a name
    }
    EXPECT_GT(shown, 0);
}

// "NAME.part" is an ordinary name on the phone and in the user's folders: a download never
// writes or removes any file but its own.
TEST_F(CliBatch, FilesNamedLikePartialFilesAllArriveAndTheUsersStay) {
    WriteFileBytes(audios() / "a.mid", "MThd a");
    WriteFileBytes(audios() / "a.mid.part", "the phone's own .part");
    WriteFileBytes(audios() / "song.mid", "MThd song");
    Start();
    for (const char* command :
         {"--json get Audios a.mid.part a.mid song.mid got",
          "--json get Audios a.mid a.mid.part song.mid got", "--json pull Audios got"}) {
        SCOPED_TRACE(command);
        // Each command starts from an empty got folder holding only the user's own song.mid.part.
        fs::remove_all(work.path() / "got");
        WriteFileBytes(work.path() / "got" / "song.mid.part", "the user's own");
        CliRun run = Run(command);
        EXPECT_EQ(run.status, 0) << run.err;
        std::map<std::string, std::string> expected = {{"a.mid", "MThd a"},
                                                       {"a.mid.part", "the phone's own .part"},
                                                       {"song.mid", "MThd song"},
                                                       {"song.mid.part", "the user's own"}};
        // Pull also fetches the three files from SetUp.
        if (std::string(command).find("pull") != std::string::npos) {
            expected.insert(
                {{"one.mid", "MThd one"}, {"two.wav", "RIFF two"}, {"Bell.mid", "MThd bell"}});
        }
        EXPECT_EQ(FilesUnder(work.path() / "got"), expected);  // nothing hidden left behind either
        const nlohmann::json report = nlohmann::json::parse(run.out);
        for (const auto& file : report["files"]) {
            EXPECT_EQ(file["result"], "done") << file;
            // Named as the command was given them, from its folder.
            const fs::path local = work.path() / file["local"].get<std::string>();
            EXPECT_EQ(ReadFileBytes(local), expected[local.filename().string()]) << file;
        }
    }
}

TEST_F(CliBatch, BackupKeepsTheUsersPartialFiles) {
    WriteFileBytes(audios() / "a.mid.part", "the phone's own .part");
    WriteFileBytes(work.path() / "saved" / "Audios" / "one.mid.part", "the user's own");
    Start();
    CliRun run = Run("backup saved");
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> audios = FilesUnder(work.path() / "saved" / "Audios");
    EXPECT_EQ(audios["one.mid"], "MThd one");
    EXPECT_EQ(audios["one.mid.part"], "the user's own");
    EXPECT_EQ(audios["a.mid.part"], "the phone's own .part");
    // Five files: the three from SetUp, the phone's a.mid.part and the user's one.mid.part.
    EXPECT_EQ(audios.size(), 5u);
}

// The local file is made first: a place that cannot take it costs no transfer.
TEST_F(CliBatch, ALocalFileThatCannotBeWrittenIsNotFetched) {
    // A folder named one.mid stands where the download would be written.
    fs::create_directories(work.path() / "got" / "one.mid");
    Start();
    CliRun run = Run("get Audios one.mid two.wav got");
    // The batch still fetches two.wav, so only the blocked file fails.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("got/one.mid: it is a folder"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(work.path() / "got" / "two.wav"), "RIFF two");
    RequestsAfter(1);
    std::vector<std::string> requests = sim.Requests();
    // Exactly one download request went out, for two.wav: the blocked file cost no transfer.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& r) {
                                return r.find(kDownloadRequestHex) != std::string::npos;
                            }),
              1);
}

TEST_F(CliBatch, ABatchStopsWhenThePhoneStopsAnswering) {
    // The phone answers the handshake and one download and then goes silent; --timeout 1 keeps the
    // wait short.
    Start({"--silent-after", "8"});  // the handshake and one download, then nothing
    CliRun run = Run("--timeout 1 get Audios Bell.mid one.mid two.wav out");
    EXPECT_EQ(run.status, 1);
    // The keep-alive's first ping may take the last answered request before Bell.mid does;
    // either way the batch ends at the first file the phone left unanswered.
    bool bellArrived = ReadFileBytes(work.path() / "out" / "Bell.mid") == "MThd bell";
    std::string firstUnanswered = bellArrived ? "Audios/one.mid: " : "Audios/Bell.mid: ";
    EXPECT_NE(run.err.find(firstUnanswered), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the rest was not tried"), std::string::npos) << run.err;
    // The batch stops at the first unanswered file, so two.wav is never named.
    EXPECT_EQ(run.err.find("two.wav"), std::string::npos) << run.err;
}

// --wait: a phone that appears while zorvak-cli waits is used; one that never does fails as
// without --wait, saying why once.
TEST_F(CliBatch, WaitTakesAPhoneThatAppearsLater) {
    std::string link = (work.path() / "phone").string();
    CliRun late;
    // The program starts waiting before the simulator exists; the link path is where the simulator
    // will appear.
    std::thread waiting([&] { late = RunCli(link, "--wait 30 info", work.path()); });
    // Starting the simulator with --link makes the waited-for phone appear while the program is
    // still waiting.
    Start({"--link", link});
    waiting.join();
    EXPECT_EQ(late.status, 0) << late.err;
    EXPECT_EQ(late.out, std::string("IMEI: ") + kImei + "\n");

    CliRun never = RunCli((work.path() / "none").string(), "--wait 1 info", work.path());
    EXPECT_EQ(never.status, 3);
    // A phone that never appears ends with exit 3 and exactly two stderr lines.
    EXPECT_EQ(std::count(never.err.begin(), never.err.end(), '\n'), 2) << never.err;
    EXPECT_NE(never.err.find("Failed to open com port"), std::string::npos) << never.err;
}

}  // namespace
