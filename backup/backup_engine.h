// The backup and the restore of a whole phone, shared by zorvak-cli and the window. A backup
// folder holds:
//   DIR/Audios, DIR/Images, DIR/Videos     the folders' files (and Thumbnails/ inside the last two)
//   DIR/Java/NN Name/                      a slot's files under their phone names (NN.jar, ...)
//   DIR/Custom tones/                      the custom tones under the names the window shows
//   DIR/manifest.json                      written last: what the folder holds (backup/manifest.h)
//
// The engine reaches the phone only through the PhoneLink it is given and writes local files
// only whole (platform::PendingFile). It tells an Observer what it does; the caller's thread
// runs it from start to end, and the observer's calls come on that thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "link/phone_link.h"

namespace platform {
class NamedMutex;
}

namespace backup {

enum class State {
    // backup
    New,         // not in the folder before; written
    Updated,     // in the folder with other bytes; replaced
    Unchanged,   // in the folder with the same bytes; left as it was
    Kept,        // in the folder; kept by name without fetching (--skip-existing)
    Gone,        // in the folder but no longer on the phone; kept
    NotFetched,  // not tried: the phone stopped answering or the run was cancelled
    // restore
    Sent,          // went to the phone whole
    AlreadyThere,  // the phone holds it; not sent
    WouldSend,     // a dry run: would go to the phone
    // both
    Failed,
};

// The word a manifest, --json and the summaries use ("new", "not fetched", ...).
const char* StateName(State state);

struct FileRef {
    std::string folder;     // the phone folder of the request ("Audios")
    std::string phoneName;  // inside it, the phone's bytes ("Thumbnails/a.jpg.jpg", "NN.jar")
    std::filesystem::path local;
};

struct FileOutcome {
    FileRef file;
    State state = State::Failed;
    uint64_t bytes = 0;  // moved over the link
    // How the phone's part ended: NoReply, BrokenOff and Refused stay apart. Ok for a local
    // failure (why says which) and for files never asked for.
    LinkResult link = LinkResult::Ok;
    std::string why;    // Failed, AlreadyThere: what a person reads
    bool note = false;  // AlreadyThere: worth telling even when nothing failed
};

// How a run went, for the summaries.
struct Tally {
    int added = 0, updated = 0, unchanged = 0, kept = 0, gone = 0, notFetched = 0;
    int sent = 0, alreadyThere = 0, wouldSend = 0;
    int failed = 0;  // files and batch problems (a listing broken off, a folder not made)
    uint64_t bytes = 0;
    bool phoneStopped = false;
    bool cancelled = false;
    bool complete = false;  // backup: the manifest says the folder holds the whole phone

    // Files the folder holds as the phone does: new, updated and unchanged.
    int backedUp() const { return added + updated + unchanged; }
};

class Observer {
  public:
    virtual ~Observer() = default;
    // More files to come (a run learns its files folder by folder).
    virtual void Planned(size_t /*files*/) {}
    // One planned file begins to move.
    virtual void Started(const FileRef& /*file*/) {}
    // Bytes of the file under way. Called with the link lock held: never call the link.
    virtual void Bytes(uint64_t /*done*/, uint64_t /*total*/) {}
    // One planned file is over.
    virtual void Settled(const FileOutcome& /*outcome*/) {}
    // One planned file passed over without an outcome (a thumbnail the phone never made).
    virtual void PassedOver() {}
    // A failure of the run as a whole: a listing broken off, a folder not made.
    virtual void Problem(const std::string& /*why*/) {}
    // Something to tell that is no failure (a restore from a folder without a usable manifest).
    virtual void Note(const std::string& /*what*/) {}
    // Asked between files: true stops the run there.
    virtual bool CancelRequested() { return false; }
};

// The phone as the run reaches it: every operation under lock when one is given (the window's
// "LG"), followed by a ping when pingAfter (the window's transfers keep the phone awake so).
struct PhoneAccess {
    PhoneLink& link;
    platform::NamedMutex* lock = nullptr;
    bool pingAfter = false;
};

struct BackupOptions {
    bool skipExisting = false;  // a file already in the folder is kept by name, unfetched
};

struct RestoreOptions {
    bool force = false;   // overwrite on the phone; send files the manifest disagrees with
    bool dryRun = false;  // tell what would be sent; send and delete nothing
};

Tally BackUp(PhoneAccess phone, const std::filesystem::path& root, const BackupOptions& options,
             Observer& observer);
Tally Restore(PhoneAccess phone, const std::filesystem::path& root, const RestoreOptions& options,
              Observer& observer);

}  // namespace backup
