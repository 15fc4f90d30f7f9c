// zorvak-cli backup and restore against zorvak-phonesim: backups that stay true to the phone,
// their manifest, and restores that send only what the backup holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "../sim/sim_process.h"
#include "cli_runner.h"

namespace fs = std::filesystem;

namespace {

// Passed to the simulator with --imei and expected back in the manifest.
constexpr const char* kImei = "490154203237518";
// The request WaitForRequest watches for before the dry-run test reads the store and the request
// log.
constexpr const char* kClosingPacketHex = "83001170000eff7ddf00822b000008007e";
// The file service's write-block, last-block and delete requests.
constexpr const char* kChangingRequestsHex[] = {"ff7ddf2005", "ff7ddf2085", "ff7ddf2089"};

// nlohmann::json::parse throws when the file is not valid JSON, which fails the calling test.
nlohmann::json Manifest(const fs::path& dir) {
    return nlohmann::json::parse(ReadFileBytes(dir / "manifest.json"));
}

// The manifest's entry for a local path, or null.
nlohmann::json EntryFor(const nlohmann::json& manifest, const std::string& local) {
    // Returns a copy of the first entry whose local path matches. The null result lets callers
    // ASSERT that the entry exists.
    for (const nlohmann::json& file : manifest["files"]) {
        if (file["local"] == local) return file;
    }
    return nullptr;
}

// SHA-256 by the system's own tool, so the test does not trust the code it checks.
std::string Sha256Of(const fs::path& path) {
    // sha256sum prints the 64 hex digits of the digest first, then the name. The path is
    // single-quoted for the shell.
    CliRun run = RunShell("sha256sum '" + path.string() + "'", path.parent_path());
    return run.out.substr(0, 64);
}

class CliBackup : public ::testing::Test {
  protected:
    // Four files, one in a nested Thumbnails folder; a first backup reports them all as new.
    void SetUp() override {
        MakeEmptyPhone(store.path());
        WriteFileBytes(store.path() / "Audios" / "one.mid", "MThd one");
        WriteFileBytes(store.path() / "Audios" / "two.wav", "RIFF two");
        WriteFileBytes(store.path() / "Images" / "pic.jpg", "JFIF first picture");
        WriteFileBytes(store.path() / "Images" / "Thumbnails" / "pic.jpg.jpg", "JFIF thumb");
    }
    // The store and IMEI are prepended so each start shares them and callers pass only extras.
    void Start(std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--store", store.path().string(), "--imei", kImei});
        ASSERT_TRUE(sim.Start(options));
    }
    // The work directory is the CLI's working directory, so the relative saved argument resolves
    // to saved().
    CliRun Run(const std::string& arguments) { return RunCli(sim.path(), arguments, work.path()); }
    fs::path saved() const { return work.path() / "saved"; }
    TempDir store, work;
    SimProcess sim;
};

// After the first backup, pic.jpg changes and one.mid goes. The second run must count 0 new, 1
// updated (pic.jpg), 2 unchanged (two.wav and the thumbnail) and 1 gone (one.mid), while keeping
// one.mid's local copy.
TEST_F(CliBackup, ASecondBackupReplacesChangedFilesKeepsGoneOnesAndSaysSo) {
    Start();
    CliRun first = Run("--json backup saved");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(nlohmann::json::parse(first.out)["summary"]["new"], 4);
    fs::file_time_type twoWritten = fs::last_write_time(saved() / "Audios" / "two.wav");

    WriteFileBytes(store.path() / "Images" / "pic.jpg", "JFIF the second picture");
    fs::remove(store.path() / "Audios" / "one.mid");
    CliRun second = Run("--json backup saved");
    EXPECT_EQ(second.status, 0) << second.err;
    nlohmann::json summary = nlohmann::json::parse(second.out)["summary"];
    EXPECT_EQ(summary["new"], 0);
    EXPECT_EQ(summary["updated"], 1);
    EXPECT_EQ(summary["unchanged"], 2);
    EXPECT_EQ(summary["gone"], 1);
    EXPECT_EQ(summary["failed"], 0);
    EXPECT_EQ(ReadFileBytes(saved() / "Images" / "pic.jpg"), "JFIF the second picture");
    EXPECT_EQ(ReadFileBytes(saved() / "Audios" / "one.mid"), "MThd one");
    // An unchanged file's modification time must stay as the first backup left it.
    EXPECT_EQ(fs::last_write_time(saved() / "Audios" / "two.wav"), twoWritten);  // not rewritten

    nlohmann::json manifest = Manifest(saved());
    EXPECT_EQ(manifest["imei"], kImei);
    EXPECT_EQ(manifest["complete"], true);
    EXPECT_EQ(manifest["time"].get<std::string>().size(), 20u);  // 2026-12-13T10:45:58Z
    struct Case {
        const char* local;
        const char* state;
        const char* folder;
        const char* name;
    } cases[] = {
        {"Images/pic.jpg", "updated", "Images", "pic.jpg"},
        {"Audios/one.mid", "gone", "Audios", "one.mid"},
        {"Audios/two.wav", "unchanged", "Audios", "two.wav"},
        {"Images/Thumbnails/pic.jpg.jpg", "unchanged", "Images", "Thumbnails/pic.jpg.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        nlohmann::json entry = EntryFor(manifest, c.local);
        ASSERT_FALSE(entry.is_null());
        EXPECT_EQ(entry["state"], c.state);
        EXPECT_EQ(entry["folder"], c.folder);
        EXPECT_EQ(entry["name"], c.name);
        // Size and digest are checked against the saved copy, including the gone one.mid kept from
        // the first backup.
        EXPECT_EQ(entry["size"], fs::file_size(saved() / c.local));
        EXPECT_EQ(entry["sha256"], Sha256Of(saved() / c.local));
    }

    // A run with nothing new still says how it stands.
    CliRun third = Run("backup saved");
    EXPECT_EQ(third.status, 0) << third.err;
    // 3 files counts what is on the phone now. The gone file is counted only in gone.
    EXPECT_NE(third.err.find("3 files, "), std::string::npos) << third.err;
    EXPECT_NE(third.err.find(", 0 new, 0 updated, 3 unchanged, 1 gone, 0 failed\n"),
              std::string::npos)
        << third.err;
}

TEST_F(CliBackup, SkipExistingKeepsStaleFilesByNameAndSaysSo) {
    Start();
    // one.mid already exists locally with other bytes. --skip-existing must keep it by name
    // without fetching, so the other three are new.
    WriteFileBytes(saved() / "Audios" / "one.mid", "stale");
    CliRun run = Run("backup --skip-existing saved");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(saved() / "Audios" / "one.mid"), "stale");
    EXPECT_EQ(ReadFileBytes(saved() / "Audios" / "two.wav"), "RIFF two");
    EXPECT_NE(run.err.find("3 new, 0 updated, 0 unchanged, 0 gone, 1 kept by name without "
                           "fetching, 0 failed\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(EntryFor(Manifest(saved()), "Audios/one.mid")["state"], "kept");
    // Combining --skip-existing with --force is expected to end with status 2.
    EXPECT_EQ(Run("backup --skip-existing --force saved").status, 2);
}

TEST_F(CliBackup, APhoneThatFallsSilentLeavesAnIncompleteManifest) {
    // The handshake, the listing of Audios and one download are answered; nothing after.
    Start({"--silent-after", "9"});
    // A file only an earlier backup left must still appear in the manifest, marked not fetched but
    // with its digest.
    WriteFileBytes(saved() / "Videos" / "old.3gp", "from an earlier backup");
    CliRun run = Run("--timeout 1 backup saved");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the phone stopped answering"), std::string::npos) << run.err;
    nlohmann::json manifest = Manifest(saved());
    EXPECT_EQ(manifest["complete"], false);
    nlohmann::json old = EntryFor(manifest, "Videos/old.3gp");
    EXPECT_EQ(old["state"], "not fetched");
    EXPECT_EQ(old["sha256"], Sha256Of(saved() / "Videos" / "old.3gp"));
    int fetched = 0, notFetched = 0;
    for (const nlohmann::json& file : manifest["files"]) {
        fetched += file["state"] == "new";
        notFetched += file["state"] == "not fetched" || file["state"] == "failed";
        if (file["state"] == "new") {
            // Every file marked new must hold exactly the bytes its recorded digest names.
            EXPECT_EQ(file["sha256"], Sha256Of(saved() / file["local"].get<std::string>()));
        }
    }
    EXPECT_LT(fetched, 4);
    EXPECT_GE(notFetched, 2);  // the rest of Audios and the old video at least
}

TEST_F(CliBackup, RestoreOntoAnEmptyPhoneGivesTheSameBytes) {
    // The fresh simulator gets an empty store and no --imei. Each restored file is read back
    // through get to stdout ('-') and the whole trees are compared.
    Start();
    ASSERT_EQ(Run("backup saved").status, 0);
    TempDir empty;
    MakeEmptyPhone(empty.path());
    SimProcess fresh;
    ASSERT_TRUE(fresh.Start({"--store", empty.path().string()}));
    CliRun restore = RunCli(fresh.path(), "restore saved", work.path());
    EXPECT_EQ(restore.status, 0) << restore.err;
    for (const char* name : {"one.mid", "two.wav"}) {
        SCOPED_TRACE(name);
        CliRun got = RunCli(fresh.path(), std::string("get Audios ") + name + " -", work.path());
        EXPECT_EQ(got.out, ReadFileBytes(store.path() / "Audios" / name));
    }
    EXPECT_EQ(FilesUnder(empty.path()), FilesUnder(store.path()));
}

TEST_F(CliBackup, RestoreNamesAFileChangedSinceTheBackupAndDoesNotSendIt) {
    Start();
    ASSERT_EQ(Run("backup saved").status, 0);
    // Both Audios files are removed from the phone and the saved one.mid is edited, so its bytes
    // no longer match the manifest. Only two.wav may be sent, and the run ends with status 1.
    fs::remove(store.path() / "Audios" / "one.mid");
    fs::remove(store.path() / "Audios" / "two.wav");
    WriteFileBytes(saved() / "Audios" / "one.mid", "MThd edited after");
    CliRun run = Run("restore saved");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Audios/one.mid: differs from the backup"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(store.path() / "Audios" / "one.mid"));
    EXPECT_EQ(ReadFileBytes(store.path() / "Audios" / "two.wav"), "RIFF two");
    // --force sends the edited bytes anyway.
    CliRun forced = Run("restore --force saved");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadFileBytes(store.path() / "Audios" / "one.mid"), "MThd edited after");
}

TEST_F(CliBackup, ABrokenManifestIsSaidOnceAndTheLayoutRestores) {
    Start();
    ASSERT_EQ(Run("backup saved").status, 0);
    std::string whole = ReadFileBytes(saved() / "manifest.json");
    nlohmann::json outside = nlohmann::json::parse(whole);
    // Two manifests derived from the good one: an entry pointing outside the backup folder, and
    // files replaced by a string.
    outside["files"][0]["local"] = "../../etc/passwd";
    nlohmann::json unknown = nlohmann::json::parse(whole);
    unknown["files"] = "edited";
    struct Case {
        const char* what;
        std::string manifest;
        const char* says;
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2), "is not a whole manifest"},
        {"a path outside", outside.dump(), "names a file outside the backup folder"},
        {"edited by hand", unknown.dump(), "is not a whole manifest"},
        {"empty", "", "is not a whole manifest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case removes one.mid from the phone, so restoring it proves the folder layout was
        // used despite the broken manifest.
        fs::remove(store.path() / "Audios" / "one.mid");
        WriteFileBytes(saved() / "manifest.json", c.manifest);
        CliRun run = Run("restore saved");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // find equal to rfind means manifest.json appears in stderr at most once.
        EXPECT_EQ(run.err.find("manifest.json"), run.err.rfind("manifest.json")) << run.err;
        EXPECT_EQ(ReadFileBytes(store.path() / "Audios" / "one.mid"), "MThd one");
    }
}

TEST_F(CliBackup, DryRunsOfRestoreAndRmListAndTouchNothing) {
    Start();
    ASSERT_EQ(Run("backup saved").status, 0);
    TempDir empty;
    MakeEmptyPhone(empty.path());
    // two.wav is already on the phone with the backup's bytes. So a restore would send the other
    // three files, and two.wav is never mentioned.
    WriteFileBytes(empty.path() / "Audios" / "two.wav", "RIFF two");
    SimProcess fresh;
    ASSERT_TRUE(fresh.Start({"--store", empty.path().string()}));
    std::map<std::string, std::string> before = FilesUnder(empty.path());

    CliRun restore = RunCli(fresh.path(), "restore --dry-run saved", work.path());
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_NE(restore.out.find("would send Audios/one.mid from saved/Audios/one.mid\n"),
              std::string::npos)
        << restore.out;
    EXPECT_NE(restore.out.find("would send Images/pic.jpg from "), std::string::npos);
    EXPECT_EQ(restore.out.find("two.wav"), std::string::npos) << restore.out;
    CliRun json = RunCli(fresh.path(), "--json restore -n saved", work.path());
    nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["summary"]["would_send"], 3);
    EXPECT_EQ(report["files"][0]["result"], "would send");

    // '*.wav' matches two.wav, while gone.mid does not exist, which yields an error for it and
    // status 1.
    CliRun rm = RunCli(fresh.path(), "rm --dry-run Audios '*.wav' gone.mid", work.path());
    EXPECT_EQ(rm.status, 1);
    EXPECT_EQ(rm.out, "would delete Audios/two.wav\n");
    EXPECT_NE(rm.err.find("Audios/gone.mid: "), std::string::npos) << rm.err;
    CliRun rmJson = RunCli(fresh.path(), "--json rm -n Audios two.wav", work.path());
    EXPECT_EQ(nlohmann::json::parse(rmJson.out)["files"][0]["result"], "would delete");

    // Waiting for the closing request makes sure the runs' requests are logged before the store
    // and the request log are checked.
    EXPECT_TRUE(fresh.WaitForRequest(kClosingPacketHex, 4));
    EXPECT_EQ(FilesUnder(empty.path()), before);
    // No logged request may contain a write-block, last-block or delete request.
    for (const std::string& request : fresh.Requests()) {
        for (const char* changing : kChangingRequestsHex) {
            EXPECT_EQ(request.find(changing), std::string::npos) << request;
        }
    }
}

}  // namespace
