/*
 * Runs a whole-phone backup into a folder. Each media folder is listed and fetched, with its
 * thumbnails where it has them, then the Java slots named from their descriptors, then the fixed
 * table of custom tones; the manifest is written last. Every file's end goes through Settle, which
 * adds a manifest entry, counts the file in the Tally and tells the observer. Local paths claimed
 * or written during the run are tracked so that two phone names never share one file. After a
 * stop, files still in the folder that the run did not reach are recorded as not fetched.
 */
#include "backup/backup_engine.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "backup/engine_parts.h"
#include "backup/manifest.h"
#include "link/local_names.h"
#include "phone/custom_tones.h"
#include "phone/folders.h"
#include "phone/java_descriptor.h"
#include "phone/java_slots.h"
#include "platform/local_file.h"

namespace backup {
namespace fs = std::filesystem;

const char* StateName(State state) {
    switch (state) {
        case State::New:
            return "new";
        case State::Updated:
            return "updated";
        case State::Unchanged:
            return "unchanged";
        case State::Kept:
            return "kept";
        case State::Gone:
            return "gone";
        case State::NotFetched:
            return "not fetched";
        case State::Sent:
            return "sent";
        case State::AlreadyThere:
            return "already there";
        case State::WouldSend:
            return "would send";
        case State::Failed:
            return "failed";
    }
    // Values outside the enum fall through to "failed".
    return "failed";
}

namespace {

class BackupRun : private RunState {
  public:
    BackupRun(PhoneAccess phone, fs::path root, const BackupOptions& options, Observer& observer)
        : RunState(observer), phone_(phone), root_(std::move(root)), options_(options) {}

    // The time and IMEI go into the manifest first. A root folder that cannot be prepared ends the
    // run with no manifest written. RecordUntouched runs only after a stop and before the manifest
    // is written, so the manifest still accounts for every file in the folder.
    Tally Run() {
        manifest_.time = IsoTimeUtc(std::chrono::system_clock::now());
        manifest_.imei = phone_.link.Imei();
        std::string why;
        if (!PrepareFolder(root_, &why)) {
            Problem(why);
            return tally_;
        }
        for (const std::string& folder : kMediaFolders) BackUpMediaFolder(folder);
        BackUpJava();
        BackUpCustomTones();
        if (Stopped()) RecordUntouched();
        WriteTheManifest();
        return tally_;
    }

  private:
    // Records the local file at path as it is now, in state.
    void Record(const FileRef& file, State state, const std::vector<uint8_t>* bytes) {
        ManifestFile entry{file.folder, file.phoneName,  RelativeName(root_, file.local), {},
                           "",          StateName(state)};
        // Size and hash come from the bytes just fetched when they are given, otherwise from
        // reading the local file; when that read fails, the entry keeps its default size and an
        // empty hash.
        if (bytes) {
            entry.size = bytes->size();
            entry.sha256 = Sha256Hex(*bytes);
        } else {
            platform::LocalRead read = platform::ReadLocalFile(file.local, kMaxPhoneFileSize);
            if (read.ok()) {
                entry.size = read.bytes.size();
                entry.sha256 = Sha256Hex(read.bytes);
            }
        }
        recorded_.insert(entry.local);
        manifest_.files.push_back(std::move(entry));
    }

    void Settle(const FileRef& file, State state, const std::vector<uint8_t>* bytes,
                uint64_t moved = 0, LinkResult link = LinkResult::Ok, std::string why = "") {
        Record(file, state, bytes);
        switch (state) {
            case State::New:
                ++tally_.added;
                break;
            case State::Updated:
                ++tally_.updated;
                break;
            case State::Unchanged:
                ++tally_.unchanged;
                break;
            case State::Kept:
                ++tally_.kept;
                break;
            case State::Gone:
                ++tally_.gone;
                break;
            case State::NotFetched:
                ++tally_.notFetched;
                break;
            default:
                ++tally_.failed;
                break;
        }
        // Bytes moved are added even for a failure, e.g. a file whose commit failed after 4096
        // bytes arrived still adds 4096.
        tally_.bytes += moved;
        observer_.Settled({file, state, moved, link, std::move(why)});
    }

    // Fetches one file into file.local, keeping the bytes there when they are the phone's.
    // optional: a file the phone may not have (thumbnails, tones); NotFound is then no failure.
    // Returns the link's result.
    LinkResult Fetch(const FileRef& file, bool optional) {
        std::error_code error;
        bool there = fs::exists(file.local, error);
        // Once GoOn says to stop, each later file is settled as not fetched without asking the
        // phone, so it still appears in the manifest.
        if (!GoOn()) {
            Settle(file, State::NotFetched, nullptr);
            return LinkResult::Ok;
        }
        // Skipping by name alone: the local file is recorded as kept with its current size and
        // hash, and nothing is fetched.
        if (there && options_.skipExisting) {
            Settle(file, State::Kept, nullptr);
            return LinkResult::Ok;
        }
        // Made before anything is fetched, so a folder that cannot take the file costs no
        // transfer; dropped unused when the bytes are already there.
        platform::PendingFile pending;
        std::string why;
        if (!pending.Create(file.local, &why)) {
            Settle(file, State::Failed, nullptr, 0, LinkResult::Ok, why);
            return LinkResult::Ok;
        }
        observer_.Started(file);
        FileDownload got = GetFile(phone_, file.folder, file.phoneName, &observer_);
        // An optional file the phone lacks: a local copy from an earlier run is marked gone but
        // kept, and with no local copy the file passes over with no manifest entry.
        if (got.result == LinkResult::NotFound && optional) {
            if (there) {
                Settle(file, State::Gone, nullptr);
            } else {
                observer_.PassedOver();
            }
            return got.result;
        }
        if (got.result != LinkResult::Ok) {
            Settle(file, State::Failed, nullptr, 0, got.result, Why(got.result));
            NoteStop(got.result);
            return got.result;
        }
        uint64_t moved = got.bytes.size();
        // When the bytes match the local copy, the pending file is never committed, so the local
        // file is not rewritten.
        if (there) {
            platform::LocalRead local = platform::ReadLocalFile(file.local, kMaxPhoneFileSize);
            if (local.ok() && local.bytes == got.bytes) {
                Settle(file, State::Unchanged, &got.bytes, moved);
                return got.result;
            }
        }
        if (!pending.Commit(got.bytes, &why)) {
            Settle(file, State::Failed, nullptr, moved, LinkResult::Ok, why);
            return got.result;
        }
        Settle(file, there ? State::Updated : State::New, &got.bytes, moved);
        return got.result;
    }

    // The files of dir that no phone file of this run stands for: gone from the phone.
    // prefix: where dir's files are inside the phone folder ("Thumbnails/").
    void SettleGone(const std::string& folder, const std::string& prefix, const fs::path& dir,
                    const std::set<fs::path>& wanted) {
        std::vector<fs::path> gone;
        // Any file of dir not in wanted is gone from the phone; all of them are planned first, so
        // the observer's total includes them.
        for (const fs::path& file : FilesIn(dir, nullptr)) {
            if (!wanted.count(file)) gone.push_back(file);
        }
        observer_.Planned(gone.size());
        for (const fs::path& file : gone) {
            std::optional<std::string> phoneName = PhoneNameFromLocal(file.filename().string());
            // A local name that maps back to no phone name leaves the phone name empty.
            Settle({folder, phoneName ? prefix + *phoneName : "", file}, State::Gone, nullptr);
        }
    }

    // Lists folder; a listing that broke off leaves what it named and says so.
    std::vector<std::string> List(const std::string& folder, bool* whole) {
        std::string problem;
        LinkResult result = LinkResult::Ok;
        std::vector<std::string> names = ListFolder(phone_, folder, &problem, &result);
        *whole = problem.empty();
        if (!problem.empty()) {
            listingsWhole_ = false;
            Problem(problem);
            if (StoppedAnswering(result)) tally_.phoneStopped = true;
        }
        return names;
    }

    // Local paths for a folder's phone names: never the same path for two names, nor a file
    // this run wrote under a name differing only in case.
    std::optional<fs::path> LocalPathFor(const FileRef& file) {
        // taken_ catches two phone names that LocalNameFromPhone turns into the same path; the
        // second is failed rather than overwriting the first.
        if (!taken_.insert(file.local).second) {
            Settle(file, State::Failed, nullptr, 0, LinkResult::Ok,
                   "not written: an earlier name of this backup lands on the same file");
            return std::nullopt;
        }
        if (written_.Holds(file.local)) {
            Settle(file, State::Failed, nullptr, 0, LinkResult::Ok,
                   "not written: an earlier file of this backup is there under a name that "
                   "differs only in case");
            return std::nullopt;
        }
        return file.local;
    }

    void BackUpMediaFolder(const std::string& folder) {
        if (!GoOn()) return;
        fs::path dir = root_ / folder;
        std::string why;
        if (!PrepareFolder(dir, &why)) {
            Problem(why);
            return;
        }
        bool whole = false;
        std::vector<std::string> names = List(folder, &whole);
        observer_.Planned(names.size());
        std::set<fs::path> wanted;
        for (const std::string& name : names) {
            FileRef file{folder, name, dir / LocalNameFromPhone(name)};
            // A refused name is left out of wanted, so the existing file it collided with is
            // judged only by the name that claimed it.
            if (!LocalPathFor(file)) continue;
            wanted.insert(file.local);
            Fetch(file, false);
            // Marked as written even when the fetch failed, so a later name differing only in case
            // is still refused.
            written_.Wrote(file.local);
        }
        // Gone is judged only from a whole listing in a run that has not stopped; otherwise absent
        // names may simply not have been reached.
        if (whole && !Stopped()) SettleGone(folder, "", dir, wanted);
        if (FolderHasThumbnails(folder)) BackUpThumbnails(folder, names, whole);
    }

    void BackUpThumbnails(const std::string& folder, const std::vector<std::string>& names,
                          bool whole) {
        if (!GoOn()) return;
        fs::path dir = root_ / folder / kThumbnails;
        std::string why;
        if (!PrepareFolder(dir, &why)) {
            Problem(why);
            return;
        }
        observer_.Planned(names.size());
        std::set<fs::path> wanted;
        // Every listed name is tried, including names LocalPathFor refused; e.g. "a.jpg" asks for
        // "Thumbnails/a.jpg.jpg", which lands at dir/LocalNameFromPhone("a.jpg.jpg").
        for (const std::string& name : names) {
            // Not every file has a thumbnail; the phone makes them as it pleases.
            FileRef file{folder, std::string(kThumbnails) + "/" + name + ".jpg",
                         dir / LocalNameFromPhone(name + ".jpg")};
            wanted.insert(file.local);
            Fetch(file, true);
        }
        if (whole && !Stopped()) SettleGone(folder, std::string(kThumbnails) + "/", dir, wanted);
    }

    // The applications of the Java folder's names, named from their descriptors; once two
    // descriptors in a row went unanswered the run stops.
    std::vector<InstalledJavaApp> ReadApps(const std::vector<std::string>& names) {
        std::vector<InstalledJavaApp> apps =
            ReadInstalledJavaApps(names, [this](const std::string& descriptor) {
                return GetFile(phone_, kJavaFolder, descriptor, nullptr);
            });
        for (const InstalledJavaApp& app : apps) {
            if (!app.asked) NoteStop(app.read);
        }
        return apps;
    }

    void BackUpJava() {
        if (!GoOn()) return;
        bool whole = false;
        std::vector<std::string> names = List(kJavaFolder, &whole);
        std::vector<InstalledJavaApp> apps = ReadApps(names);
        // When reading the descriptors stopped the run, no slot files are planned and nothing is
        // judged gone.
        if (Stopped()) return;
        std::set<fs::path> wanted;
        for (const InstalledJavaApp& app : apps) {
            // One folder per app, such as "NN Name"; its files are the listed names starting with
            // the slot's file prefix "NN.", such as "NN.jar".
            fs::path dir =
                root_ / kJavaFolder / (SlotFileName(app.slot, " ") + FolderLabel(app.name));
            std::string why;
            if (!PrepareFolder(dir, &why)) {
                Problem(why);
                // A slot folder that cannot be made skips only that app; the others are still
                // fetched.
                continue;
            }
            std::string prefix = SlotFileName(app.slot, ".");
            std::vector<std::string> slotNames;
            for (const std::string& name : names) {
                if (name.rfind(prefix, 0) == 0) slotNames.push_back(name);
            }
            observer_.Planned(slotNames.size());
            for (const std::string& name : slotNames) {
                FileRef file{kJavaFolder, name, dir / LocalNameFromPhone(name)};
                wanted.insert(file.local);
                Fetch(file, false);
            }
        }
        // wanted spans every slot, so SettleGoneJava judges each slot folder against all the files
        // this run asked for.
        if (whole && !Stopped()) SettleGoneJava(wanted);
    }

    // Slot folders and files the phone no longer holds.
    void SettleGoneJava(const std::set<fs::path>& wanted) {
        std::vector<fs::path> slots;
        // The Java folder's entries come back through slots, and only the directories among them
        // are walked, so a folder left by an app no longer listed has all its files settled as
        // gone.
        FilesIn(root_ / kJavaFolder, &slots);
        for (const fs::path& slotDir : slots) {
            std::error_code error;
            if (fs::is_directory(slotDir, error)) SettleGone(kJavaFolder, "", slotDir, wanted);
        }
    }

    void BackUpCustomTones() {
        if (!GoOn()) return;
        fs::path dir = root_ / kCustomTones;
        std::string why;
        if (!PrepareFolder(dir, &why)) {
            Problem(why);
            return;
        }
        // The tones come from a fixed table rather than a listing, so all are planned at once and
        // fetched as optional: a tone the phone lacks passes over, or is marked gone if a copy is
        // already here.
        observer_.Planned(CustomToneTable().size());
        for (const CustomTone& tone : CustomToneTable()) {
            Fetch({kCustomToneFolder, tone.phonePath, dir / tone.displayName}, true);
        }
    }

    // After a stop: every file the folder holds that this run did not reach.
    void RecordUntouched() {
        std::error_code error;
        // Walks the whole backup folder; an error from the iterator ends the walk and leaves the
        // rest unrecorded.
        for (auto it = fs::recursive_directory_iterator(root_, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const fs::path& path = it->path();
            std::error_code statusError;
            // The manifest itself and half-written pending files are not backup content.
            if (!it->is_regular_file(statusError) || path == root_ / kManifestName) continue;
            if (platform::IsPendingFileName(path.filename().string())) continue;
            std::string local = RelativeName(root_, path);
            if (recorded_.count(local)) continue;
            // The folder is the first path part, e.g. "Images/Thumbnails/x.jpg" gives "Images";
            // the phone name stays empty.
            std::string top = local.substr(0, local.find('/'));
            Record({top, "", path}, State::NotFetched, nullptr);
            // Counted here because Record does not touch the tally, and these files are not
            // reported to the observer.
            ++tally_.notFetched;
        }
    }

    void WriteTheManifest() {
        // A backup is complete only with no stop, every listing whole, and no file failed or left
        // unfetched. A manifest that could not be written clears the flag again, so the tally
        // never reports a complete backup that has no manifest.
        tally_.complete =
            !Stopped() && listingsWhole_ && tally_.failed == 0 && tally_.notFetched == 0;
        manifest_.complete = tally_.complete;
        std::string why;
        if (!WriteManifest(root_, manifest_, &why)) {
            tally_.complete = false;
            Problem(why);
        }
    }

    PhoneAccess phone_;
    fs::path root_;
    // A reference: the options must outlive the run, which holds because BackUp runs the whole
    // backup inside its own call.
    const BackupOptions& options_;
    Manifest manifest_;
    std::set<std::string> recorded_;
    // Every local path claimed during this run, so a second phone name cannot land on the same
    // path.
    std::set<fs::path> taken_;
    // The files written during this run, checked by LocalPathFor for names that differ only in
    // case.
    platform::BatchFiles written_;
    // Cleared by any listing that broke off, which keeps the manifest from claiming completeness.
    bool listingsWhole_ = true;
};

}  // namespace

Tally BackUp(PhoneAccess phone, const fs::path& root, const BackupOptions& options,
             Observer& observer) {
    return BackupRun(phone, root, options, observer).Run();
}

}  // namespace backup
