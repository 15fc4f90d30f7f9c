// The backup engine as the window drives it: cancelled between files, its manifest says what
// the folder holds and claims nothing more.
#include "backup/backup_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../sim/sim_process.h"
#include "link/connection.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
    // Parent folders are created first, so nested store paths can be written in one call.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Cancels once `files` files have settled, as a Cancel pressed during the last of them.
class CancellingObserver : public backup::Observer {
  public:
    // Cancel is reported once `files` outcomes have settled. For example, with 2 it turns true
    // right after the second Settled.
    explicit CancellingObserver(int files) : files_(files) {}
    void Started(const backup::FileRef&) override { ++started; }
    void Settled(const backup::FileOutcome& outcome) override { settled.push_back(outcome.state); }
    bool CancelRequested() override { return static_cast<int>(settled.size()) >= files_; }

    int started = 0;
    std::vector<backup::State> settled;

  private:
    int files_;
};

TEST(BackupEngine, ACancelStopsBetweenFilesAndTheManifestSaysIncomplete) {
    // The store holds three MIDI files and one JPEG, plus empty folders the engine lists.
    TempDir store, work;
    for (const char* folder : {"Images/Thumbnails", "Videos/Thumbnails", "Java"}) {
        fs::create_directories(store.path() / folder);
    }
    Write(store.path() / "Audios" / "a.mid", "MThd a");
    Write(store.path() / "Audios" / "b.mid", "MThd b");
    Write(store.path() / "Audios" / "c.mid", "MThd c");
    Write(store.path() / "Images" / "p.jpg", "JFIF p");
    SimProcess sim;
    ASSERT_TRUE(sim.Start({"--store", store.path().string()}));
    PhoneLink link;
    ASSERT_EQ(link.Connect(sim.path()).code, kConnected);

    CancellingObserver observer(2);
    backup::Tally tally = backup::BackUp({link}, work.path(), {}, observer);
    EXPECT_TRUE(tally.cancelled);
    EXPECT_FALSE(tally.complete);
    EXPECT_EQ(tally.added, 2);
    // Only two files were started, so the engine asked the phone nothing after the cancel.
    EXPECT_EQ(observer.started, 2);  // nothing asked of the phone after the cancel
    EXPECT_EQ(Read(work.path() / "Audios" / "a.mid"), "MThd a");
    EXPECT_FALSE(fs::exists(work.path() / "Audios" / "c.mid"));

    nlohmann::json manifest = nlohmann::json::parse(Read(work.path() / "manifest.json"));
    EXPECT_EQ(manifest["complete"], false);
    std::map<std::string, std::string> states;
    for (const nlohmann::json& file : manifest["files"]) {
        // Each manifest entry is mapped from its local path to its state, for lookup by path.
        states[file["local"].get<std::string>()] = file["state"];
    }
    EXPECT_EQ(states["Audios/a.mid"], "new");
    EXPECT_EQ(states["Audios/b.mid"], "new");
    // A file not reached before the cancel is listed as "not fetched" rather than left out.
    EXPECT_EQ(states["Audios/c.mid"], "not fetched");

    // Run again to the end: the same folder, now whole.
    CancellingObserver never(1000);
    // The limit of 1000 is never reached. The two files already present come out unchanged, and
    // c.mid and p.jpg are added.
    tally = backup::BackUp({link}, work.path(), {}, never);
    EXPECT_TRUE(tally.complete);
    EXPECT_EQ(tally.unchanged, 2);
    EXPECT_EQ(tally.added, 2);
    EXPECT_EQ(nlohmann::json::parse(Read(work.path() / "manifest.json"))["complete"], true);
}

}  // namespace
