/*
 * Serves the mount's files from a phone reached through PhoneGate sessions, keeping folder
 * listings and whole file contents in memory. Paths resolve to one of five section folders, with a
 * .thumbnails subfolder in Images and Videos, and each section's listing is cached for
 * settings_.listingLifetime. All handles on one phone file share a single OpenFile: Open downloads
 * it, Write edits the memory copy, Flush uploads it, and Release lets Unacquire keep a clean copy
 * within copyBudget or drop it. Files created here wait in pending_ until their first upload, and
 * thumbnails and tones are listed only once the phone is known to hold them. Where locks nest, a
 * section's refresh lock comes before a file's mutex, and that before the catalog lock mutex_.
 */
#include "mount/phone_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "link/local_names.h"
#include "phone/custom_tones.h"
#include "phone/file_types.h"
#include "phone/java_descriptor.h"
#include "phone/java_slots.h"

namespace {

// A name's index here is its section number: Locate and the cache arrays use it as such, so the
// order must stay that of the section constants.
constexpr const char* kSectionNames[] = {kAudiosFolder, kImagesFolder, kVideosFolder, kJavaFolder,
                                         "Custom"};
constexpr const char* kThumbnailFolder = ".thumbnails";
// On the phone thumbnails sit inside each folder under this prefix, while the mount shows them in
// kThumbnailFolder.
constexpr const char* kPhoneThumbnails = "Thumbnails/";

bool HasThumbnails(int section) {
    return section == PhoneFs::kImages || section == PhoneFs::kVideos;
}

// The local name of a phone file, kept apart from the folder the mount adds beside them.
std::string ShownName(int section, const std::string& phoneName) {
    std::string local = LocalNameFromPhone(phoneName);
    // A phone file itself named ".thumbnails" would hide the added folder, so it shows as
    // "%2Ethumbnails".
    if (HasThumbnails(section) && local == kThumbnailFolder) local = "%2E" + local.substr(1);
    return local;
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        // Empty parts are skipped: "/Images//a" gives {"Images", "a"} and "/" gives none.
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

bool EndsWithJar(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    // Compared lowercased, so "Game.JAR" counts.
    std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
    return tail == ".jar";
}

// "NN Name" for an application, "NN" when its descriptor gave no name.
std::string JavaStem(int slot, const std::string& name) {
    std::string stem = SlotFileName(slot, "");
    return name.empty() ? stem : stem + " " + LocalNameFromPhone(name);
}

// The section whose listing is made of answers, for a thumbnail or a tone; -1 for the others.
int AnsweredSection(const PhoneFs::Target& target) {
    if (target.kind == PhoneFs::Kind::CustomTone) return PhoneFs::kCustom;
    if (target.kind != PhoneFs::Kind::Thumbnail) return -1;
    auto section = std::find_if(std::begin(kSectionNames), std::end(kSectionNames),
                                [&](const char* name) { return target.folder == name; });
    // A thumbnail maps to its folder's section by name.
    return static_cast<int>(section - std::begin(kSectionNames));
}

// Whether a download's result says if the phone holds the file; others say nothing of it.
bool AnswersWhetherHeld(LinkResult result) {
    // Ok says the phone holds the file and NotFound or Refused that it does not; a cut or silent
    // link leaves the question open.
    return result == LinkResult::Ok || result == LinkResult::NotFound ||
           result == LinkResult::Refused;
}

std::string Described(std::optional<SoundType> type) {
    return type ? SoundTypeName(*type) : "of no known sound type";
}

// A link result as the errno a program sees.
int ErrnoOf(LinkResult result) {
    switch (result) {
        case LinkResult::Ok:
        case LinkResult::Cut:
            return 0;
        case LinkResult::NotFound:
            return -ENOENT;
        case LinkResult::BadName:
            return -EINVAL;
        default:
            // Negative errno values, as FUSE expects; any result not listed reads as an I/O error.
            return -EIO;
    }
}

// The manifest of a JAR held in memory; minizip reads archives from files only.
bool ManifestOf(const std::vector<uint8_t>& jar, std::vector<uint8_t>* manifest) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorvak-mount-jar-XXXXXX").string();
    // mkstemp fills in the XXXXXX with a unique name; once created, the file is unlinked whatever
    // the outcome.
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    bool written = write(fd, jar.data(), jar.size()) == static_cast<ssize_t>(jar.size());
    close(fd);
    bool read = written && ReadJarManifest(pattern, manifest);
    unlink(pattern.c_str());
    return read;
}

}  // namespace

// One per Target key, shared by every handle and by internal users such as listings and renames;
// opens counts them all, and the last Unacquire decides whether the copy stays.
struct PhoneFs::OpenFile {
    explicit OpenFile(Target t) : target(std::move(t)) {}
    Target target;
    std::mutex mutex;  // guards the fields below; held across this file's phone calls
    std::vector<uint8_t> bytes;
    // loaded: bytes holds the phone's content or a replacement for it; dirty: bytes differs from
    // what the phone holds.
    bool loaded = false;
    bool dirty = false;
    std::atomic<bool> unlinked{false};  // set under the catalog lock, read under either
    int installedSlot = -1;             // a new JAR's slot once its first upload chose one
    // A write past the size limit was refused: bytes holds less than was written, and must
    // never reach the phone as if whole.
    bool tooLarge = false;
    // Guarded by the catalog lock:
    int opens = 0;
    // Pending files are found through pending_ before any listing, since the phone does not list
    // them.
    bool pending = false;  // created here and not yet on the phone
    // Stamped from useCounter_ on each acquisition; KeepCopies drops the smallest first.
    uint64_t lastUse = 0;
};

struct PhoneFs::Place {
    // Root is "/", Folder a section such as "/Images", Thumbnails "/Images/.thumbnails", Entry any
    // name one level below those; local holds that last name as shown.
    enum Level { Root, Folder, Thumbnails, Entry } level = Root;
    int section = kAudios;
    bool inThumbnails = false;
    std::string local;
};

std::string PhoneFs::Target::Key() const {
    // A new JAR has no phone name until its slot is chosen, so it is keyed by its local name; a
    // thumbnail's phone name starts with "Thumbnails/", so its key differs from its image's.
    if (kind == Kind::NewJavaApp) return "Java\n+" + localName;
    return folder + "\n" + phoneName;
}

void PhoneFs::View::Add(const std::string& local, Target target) {
    // A repeated local name keeps its first target; order keeps the listing's sequence for
    // ReadDirectory.
    if (entries.emplace(local, std::move(target)).second) order.push_back(local);
}

PhoneFs::PhoneFs(PhoneGate& gate, MountSettings settings)
    : gate_(gate), settings_(std::move(settings)), started_(time(nullptr)) {}

PhoneFs::~PhoneFs() = default;

void PhoneFs::Log(const std::string& text) {
    if (settings_.log) settings_.log(text);
}

// Checks only the shape of the path, not that an entry exists: "/Images/.thumbnails/a.jpg.jpg"
// gives Images, in thumbnails, local "a.jpg.jpg"; "/Audios/x/y" or an unknown top folder gives
// -ENOENT. In a section without thumbnails ".thumbnails" is an ordinary entry name.
int PhoneFs::Locate(const std::string& path, Place* place) {
    std::vector<std::string> parts = SplitPath(path);
    if (parts.empty()) return 0;
    auto section = std::find(std::begin(kSectionNames), std::end(kSectionNames), parts[0]);
    if (section == std::end(kSectionNames)) return -ENOENT;
    place->section = static_cast<int>(section - std::begin(kSectionNames));
    place->level = Place::Folder;
    if (parts.size() == 1) return 0;
    size_t leaf = 1;
    if (HasThumbnails(place->section) && parts[1] == kThumbnailFolder) {
        place->inThumbnails = true;
        place->level = Place::Thumbnails;
        if (parts.size() == 2) return 0;
        leaf = 2;
    }
    if (parts.size() > leaf + 1) return -ENOENT;
    place->level = Place::Entry;
    place->local = parts[leaf];
    return 0;
}

// An application shows while its slot holds a descriptor or a JAR, under the descriptor's
// name (read once per slot and kept until the mount changes that slot).
int PhoneFs::BuildJavaView(PhoneGate::Session& session, const std::vector<std::string>& names,
                           View* view) {
    std::map<int, std::pair<bool, bool>> slots;  // slot: descriptor present, JAR present
    for (const std::string& entry : names) {
        int slot = JavaSlotFromDescriptorName(entry);
        if (slot >= 0) slots[slot].first = true;
        // A JAR is a six-character name ending in ".jar"; its slot is found by parsing the same
        // stem as a descriptor name.
        if (entry.size() == 6 && entry.substr(2) == ".jar") {
            int jar = JavaSlotFromDescriptorName(entry.substr(0, 2) + ".jad");
            if (jar >= 0) slots[jar].second = true;
        }
    }
    for (const auto& [slot, present] : slots) {
        std::string descriptor = SlotFileName(slot, ".jad");
        std::string name;
        bool known = false;
        {
            std::lock_guard<std::mutex> held(mutex_);
            auto found = javaNames_.find(slot);
            // A slot with only a JAR is never read, and shows under a name cached earlier or the
            // slot alone.
            if (found != javaNames_.end()) name = found->second, known = true;
        }
        if (!known && present.first) {
            // The catalog lock is not held across this phone call.
            FileDownload bytes = session.Get(kJavaFolder, descriptor);
            if (bytes.result != LinkResult::Ok) {
                Log("listing Java: the name of slot " + SlotFileName(slot, "") +
                    " was not read: " + DescribeLinkResult(bytes.result));
            }
            // The rest of the folder would be names left out: the listing fails instead.
            if (gate_.Gone()) return -EIO;
            if (bytes.result == LinkResult::Ok) {
                name = JavaNameFromDescriptor(bytes.bytes.data(), bytes.bytes.size(), descriptor);
                if (name == descriptor) name.clear();  // no name in it: the slot alone
                // Only a name read is kept: a refused read is asked again next listing.
                std::lock_guard<std::mutex> held(mutex_);
                javaNames_[slot] = name;
            }
        }
        // The descriptor and the JAR of one slot share this stem, so they show side by side.
        std::string stem = JavaStem(slot, name);
        if (present.first) {
            view->Add(stem + ".jad", {Kind::JavaDescriptor, kJavaFolder, descriptor, slot, ""});
        }
        if (present.second) {
            view->Add(stem + ".jar",
                      {Kind::JavaJar, kJavaFolder, SlotFileName(slot, ".jar"), slot, ""});
        }
    }
    return 0;
}

int PhoneFs::Refresh(Section section) {
    // One listing per section at a time: a second caller waits here, then reuses the listing just
    // made if it is still fresh.
    std::lock_guard<std::mutex> refreshing(refreshLocks_[section]);
    {
        std::lock_guard<std::mutex> held(mutex_);
        const FolderCache& cache = caches_[section];
        if (cache.valid &&
            std::chrono::steady_clock::now() - cache.fetched < settings_.listingLifetime) {
            return 0;
        }
    }
    if (section == kCustom) {
        FolderCache fresh;
        // Custom comes from the fixed tone table and costs no phone call.
        for (const CustomTone& tone : CustomToneTable()) {
            fresh.files.Add(tone.displayName,
                            {Kind::CustomTone, kCustomToneFolder, tone.phonePath, -1, ""});
        }
        fresh.valid = true;
        fresh.fetched = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> held(mutex_);
        caches_[section] = std::move(fresh);
        return 0;
    }
    const std::string folder = kSectionNames[section];
    PhoneGate::Session session(gate_);
    FolderListing listing = session.List(folder);
    // A cut listing would show a folder with files missing as if it were whole (a copy of it
    // would end in success without them), so it fails as a broken one does.
    if (listing.result != LinkResult::Ok) {
        Log(ListingProblem(folder, listing));
        return -EIO;
    }

    // A fresh cache starts with no answers, so thumbnails and tones are asked again after each new
    // listing.
    FolderCache fresh;
    if (section == kJava) {
        if (int error = BuildJavaView(session, listing.names, &fresh.files)) return error;
    } else {
        for (const std::string& name : listing.names) {
            fresh.files.Add(ShownName(section, name), {Kind::PlainFile, folder, name, -1, ""});
            if (HasThumbnails(section)) {
                std::string thumbnail = name + ".jpg";
                // Each file gets a thumbnail entry: "cat.png" shows as ".thumbnails/cat.png.jpg"
                // and is read from the phone as "Thumbnails/cat.png.jpg".
                fresh.thumbnails.Add(
                    LocalNameFromPhone(thumbnail),
                    {Kind::Thumbnail, folder, kPhoneThumbnails + thumbnail, -1, ""});
            }
        }
    }
    fresh.valid = true;
    fresh.fetched = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> held(mutex_);
    caches_[section] = std::move(fresh);
    return 0;
}

int PhoneFs::FindEntry(const Place& place, Target* target, std::shared_ptr<OpenFile>* pending) {
    // Custom entries come from the table without a listing, so a tone can be opened whether or not
    // the phone holds it.
    if (place.section == kCustom) {
        int row = CustomToneRowByName(place.local.c_str());
        if (row < 0) return -ENOENT;
        *target = {Kind::CustomTone, kCustomToneFolder, CustomToneTable()[row].phonePath, -1, ""};
        return 0;
    }
    if (!place.inThumbnails) {
        std::lock_guard<std::mutex> held(mutex_);
        // Files created here are not on the phone yet, so they are looked up before any listing;
        // *pending then shares their OpenFile.
        auto found = pending_[place.section].find(place.local);
        if (found != pending_[place.section].end()) {
            *target = found->second->target;
            if (pending) *pending = found->second;
            return 0;
        }
    }
    if (int error = Refresh(static_cast<Section>(place.section))) return error;
    std::lock_guard<std::mutex> held(mutex_);
    const FolderCache& cache = caches_[place.section];
    const View& view = place.inThumbnails ? cache.thumbnails : cache.files;
    auto found = view.entries.find(place.local);
    if (found == view.entries.end()) return -ENOENT;
    auto answer = cache.answered.find(found->second.Key());
    // A thumbnail or tone the phone said it lacks is hidden; one never asked stays reachable, so
    // opening it asks.
    if (answer != cache.answered.end() && !answer->second) return -ENOENT;
    *target = found->second;
    return 0;
}

// Under the folder's refresh lock throughout, so that no new listing drops the answers between
// the asking and the names.
int PhoneFs::ListAnswered(Section section, std::vector<std::string>* names) {
    std::lock_guard<std::mutex> asking(refreshLocks_[section]);
    // Downloading each unasked entry records its answer; going through Acquire lets the copy serve
    // a later read.
    std::vector<Target> unasked;
    {
        std::lock_guard<std::mutex> held(mutex_);
        const FolderCache& cache = caches_[section];
        const View& view = section == kCustom ? cache.files : cache.thumbnails;
        for (const std::string& local : view.order) {
            const Target& target = view.entries.at(local);
            if (!cache.answered.count(target.Key())) unasked.push_back(target);
        }
    }
    for (const Target& target : unasked) {
        std::shared_ptr<OpenFile> file = Acquire(target);
        int error = 0;
        {
            // A copy kept unchanged is the phone's answer already; one being written is not.
            std::lock_guard<std::mutex> content(file->mutex);
            if (!file->loaded) {
                error = Download(*file);
            } else if (!file->dirty) {
                NoteAnswer(target, true);
            }
        }
        Unacquire(file);
        // -ENOENT is an answer (not held) and does not stop the listing.
        if (error == -EIO || gate_.Gone()) return -EIO;  // a name left unasked is no listing
    }
    std::lock_guard<std::mutex> held(mutex_);
    const FolderCache& cache = caches_[section];
    const View& view = section == kCustom ? cache.files : cache.thumbnails;
    for (const std::string& local : view.order) {
        auto answer = cache.answered.find(view.entries.at(local).Key());
        // Names still unanswered, such as one whose copy is being written, are left out.
        if (answer != cache.answered.end() && answer->second) names->push_back(local);
    }
    return 0;
}

void PhoneFs::NoteAnswer(const Target& target, bool held) {
    int section = AnsweredSection(target);
    // Only thumbnails and tones are recorded; other targets return here.
    if (section < 0 || section >= kSectionCount) return;
    std::lock_guard<std::mutex> catalog(mutex_);
    caches_[section].answered[target.Key()] = held;
}

void PhoneFs::Invalidate(const Target& target, bool keepJavaName) {
    std::lock_guard<std::mutex> held(mutex_);
    // The loop stops before Custom, whose listing is the fixed table; a thumbnail's folder is its
    // section's, so it marks that section stale.
    for (int section = kAudios; section <= kJava; ++section) {
        if (target.folder == kSectionNames[section]) caches_[section].valid = false;
    }
    // keepJavaName keeps the slot's name cached, so a JAR left after its descriptor goes still
    // shows under that name.
    if (target.slot >= 0 && !keepJavaName) javaNames_.erase(target.slot);
}

void PhoneFs::FillFile(const Target& target, bool writable, uint64_t size, struct stat* out) {
    *out = {};
    out->st_mode = S_IFREG | (writable ? 0644 : 0444);
    out->st_nlink = 1;
    out->st_uid = settings_.uid;
    out->st_gid = settings_.gid;
    out->st_size = static_cast<off_t>(size);
    // 512-byte blocks rounded up: 1000 bytes give 2.
    out->st_blocks = static_cast<blkcnt_t>((size + 511) / 512);
    out->st_blksize = 1 << 20;  // tools size their buffers by it; the copy is whole anyway
    time_t mtime = started_;
    std::lock_guard<std::mutex> held(mutex_);
    auto meta = meta_.find(target.Key());
    // An mtime of 0 counts as none noted.
    if (meta != meta_.end() && meta->second.mtime) mtime = meta->second.mtime;
    out->st_mtime = out->st_ctime = out->st_atime = mtime;
}

int PhoneFs::GetAttributes(const std::string& path, const uint64_t* handle, struct stat* out) {
    Handle open;
    // An open handle answers from its own file without a lookup, so it works for a file unlinked
    // or not yet on the phone.
    if (handle && FindHandle(*handle, &open)) {
        uint64_t size = 0;
        {
            std::lock_guard<std::mutex> held(mutex_);
            auto meta = meta_.find(open.file->target.Key());
            // A file with no size noted, such as one not yet downloaded in this mount, shows size
            // 0.
            if (meta != meta_.end()) size = meta->second.size;
        }
        FillFile(open.file->target, open.file->target.kind != Kind::Thumbnail, size, out);
        return 0;
    }
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level != Place::Entry) {
        *out = {};
        // The thumbnails folder is read-only; the other folders are writable.
        out->st_mode = S_IFDIR | (place.level == Place::Thumbnails ? 0555 : 0755);
        out->st_nlink = 2;
        out->st_uid = settings_.uid;
        out->st_gid = settings_.gid;
        out->st_mtime = out->st_ctime = out->st_atime = started_;
        return 0;
    }
    Target target;
    if (int error = FindEntry(place, &target, nullptr)) return error;
    uint64_t size = 0;
    {
        std::lock_guard<std::mutex> held(mutex_);
        auto meta = meta_.find(target.Key());
        if (meta != meta_.end()) size = meta->second.size;
    }
    FillFile(target, target.kind != Kind::Thumbnail, size, out);
    return 0;
}

int PhoneFs::ReadDirectory(const std::string& path, std::vector<std::string>* names) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    switch (place.level) {
        case Place::Entry:
            return -ENOTDIR;
        case Place::Root:
            // The root is the fixed section list and needs no phone call.
            names->assign(std::begin(kSectionNames), std::end(kSectionNames));
            return 0;
        default:
            break;
    }
    auto section = static_cast<Section>(place.section);
    if (int error = Refresh(section)) return error;
    // These list only entries known to be held, which may download each unasked one.
    if (section == kCustom || place.inThumbnails) return ListAnswered(section, names);
    std::lock_guard<std::mutex> held(mutex_);
    const FolderCache& cache = caches_[place.section];
    if (HasThumbnails(place.section)) names->push_back(kThumbnailFolder);
    names->insert(names->end(), cache.files.order.begin(), cache.files.order.end());
    // Created files not yet uploaded are added unless the listing already has that name.
    for (const auto& [local, file] : pending_[place.section]) {
        if (!cache.files.entries.count(local)) names->push_back(local);
    }
    return 0;
}

int PhoneFs::Access(const std::string& path, int mask) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level != Place::Entry) {
        // Folders can be read and entered; only writing into the thumbnails folder is refused.
        return (mask & W_OK) && place.level == Place::Thumbnails ? -EACCES : 0;
    }
    Target target;
    if (int error = FindEntry(place, &target, nullptr)) return error;
    // No file is executable, and thumbnails cannot be written.
    if ((mask & X_OK) || ((mask & W_OK) && target.kind == Kind::Thumbnail)) return -EACCES;
    return 0;
}

std::shared_ptr<PhoneFs::OpenFile> PhoneFs::Acquire(const Target& target) {
    std::lock_guard<std::mutex> held(mutex_);
    // Every acquisition of one key shares one OpenFile, made on first use.
    std::shared_ptr<OpenFile>& file = files_[target.Key()];
    if (!file) file = std::make_shared<OpenFile>(target);
    ++file->opens;
    file->lastUse = ++useCounter_;
    return file;
}

void PhoneFs::Unacquire(const std::shared_ptr<OpenFile>& file) {
    {
        std::lock_guard<std::mutex> held(mutex_);
        // The catalog lock is let go before the file's mutex is taken, keeping the lock order, so
        // another Acquire may come in between; opens is checked again below.
        if (--file->opens > 0) return;
    }
    bool keep = false;
    bool unsent = false;
    {
        // A copy is kept only when it is what the phone holds under that name.
        std::lock_guard<std::mutex> content(file->mutex);
        // A new JAR's copy is never kept: its key holds a local name, not the one the phone gave
        // it.
        keep = file->loaded && !file->dirty && !file->unlinked &&
               file->target.kind != Kind::NewJavaApp;
        unsent = file->dirty && !file->unlinked;
    }
    std::lock_guard<std::mutex> held(mutex_);
    if (file->opens > 0) return;
    // Changes never uploaded are undone in meta_, so the size shown goes back to the phone's.
    if (unsent) DropChanges(*file);
    // A created file that never reached the phone vanishes with its last close.
    for (auto& section : pending_) {
        for (auto it = section.begin(); it != section.end();) {
            it = it->second == file ? section.erase(it) : std::next(it);
        }
    }
    auto found = files_.find(file->target.Key());
    // Only the same object is erased: a rename may have put a new copy under this key.
    if (!keep && found != files_.end() && found->second == file) files_.erase(found);
    KeepCopies();
}

void PhoneFs::ForgetPhone() {
    std::lock_guard<std::mutex> held(mutex_);
    // Every listing and Java name is dropped; copies and sizes of open files survive, so their
    // handles keep working.
    for (FolderCache& cache : caches_) cache.valid = false;
    javaNames_.clear();
    for (auto it = files_.begin(); it != files_.end();) {
        it = it->second->opens > 0 ? std::next(it) : files_.erase(it);
    }
    for (auto it = meta_.begin(); it != meta_.end();) {
        it = files_.count(it->first) ? std::next(it) : meta_.erase(it);
    }
}

// Drops the least recently used closed copies beyond the budget. Catalog lock held.
void PhoneFs::KeepCopies() {
    uint64_t total = 0;
    std::vector<std::pair<uint64_t, std::string>> closed;
    for (const auto& [key, file] : files_) {
        if (file->opens > 0) continue;
        total += file->bytes.size();
        closed.emplace_back(file->lastUse, key);
    }
    // Sorted by lastUse, oldest first: with a budget of 10 MB and closed copies of 6 MB (use 3)
    // and 8 MB (use 7), the 6 MB one goes and the 8 MB one stays.
    std::sort(closed.begin(), closed.end());
    for (const auto& [use, key] : closed) {
        if (total <= settings_.copyBudget) break;
        total -= files_[key]->bytes.size();
        files_.erase(key);
    }
}

void PhoneFs::NoteSize(const Target& target, uint64_t size, bool touched) {
    std::lock_guard<std::mutex> held(mutex_);
    Meta& meta = meta_[target.Key()];
    // Only the shown size changes; phoneSize keeps what the phone holds, which DropChanges
    // restores.
    meta.size = size;
    if (touched) meta.mtime = time(nullptr);
}

void PhoneFs::NotePhoneHolds(const Target& target, uint64_t size, bool touched) {
    std::lock_guard<std::mutex> held(mutex_);
    Meta& meta = meta_[target.Key()];
    // Both sizes change: the phone now holds these bytes.
    meta.size = meta.phoneSize = size;
    if (touched) meta.mtime = time(nullptr);
}

void PhoneFs::DropChanges(const OpenFile& file) {
    // The caller holds the catalog lock.
    auto meta = meta_.find(file.target.Key());
    if (meta == meta_.end()) return;
    if (file.pending) {
        meta_.erase(meta);
    } else {
        meta->second.size = meta->second.phoneSize;
    }
}

uint64_t PhoneFs::NewHandle(std::shared_ptr<OpenFile> file, bool writable, bool append) {
    std::lock_guard<std::mutex> held(mutex_);
    // Ids only count up, so a released handle's id is not given out again.
    uint64_t id = nextHandle_++;
    handles_[id] = {std::move(file), writable, append};
    return id;
}

bool PhoneFs::FindHandle(uint64_t id, Handle* handle) {
    std::lock_guard<std::mutex> held(mutex_);
    auto found = handles_.find(id);
    if (found == handles_.end()) return false;
    *handle = found->second;
    return true;
}

int PhoneFs::Download(OpenFile& file) {
    FileDownload download;
    {
        // The session is held only for the download itself.
        PhoneGate::Session session(gate_);
        download = session.Get(file.target.folder, file.target.phoneName);
    }
    // Thumbnails and tones are the kinds whose downloads answer whether the phone holds them.
    bool answered = AnsweredSection(file.target) >= 0;
    if (answered && AnswersWhetherHeld(download.result)) {
        NoteAnswer(file.target, download.result == LinkResult::Ok);
    }
    if (download.result != LinkResult::Ok) {
        // A plain file the phone no longer has makes its folder's listing stale.
        if (download.result == LinkResult::NotFound && !answered) Invalidate(file.target);
        // Lacking a thumbnail or a tone is the phone's ordinary state, and no failure.
        if (!answered || !AnswersWhetherHeld(download.result)) {
            Log("download of " + file.target.folder + "/" + file.target.phoneName +
                " failed: " + DescribeLinkResult(download.result));
        }
        // A thumbnail or tone the phone refuses reads as missing rather than as an error.
        return download.result == LinkResult::Refused && answered ? -ENOENT
                                                                  : ErrnoOf(download.result);
    }
    file.bytes = std::move(download.bytes);
    file.loaded = true;
    // The size is now the phone's, with no change to the noted time.
    NotePhoneHolds(file.target, file.bytes.size(), false);
    return 0;
}

int PhoneFs::Open(const std::string& path, int flags, uint64_t* handle) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level != Place::Entry) return -EISDIR;
    Target target;
    std::shared_ptr<OpenFile> pending;
    if (int error = FindEntry(place, &target, &pending)) return error;
    bool writable = (flags & O_ACCMODE) != O_RDONLY;
    if (writable && target.kind == Kind::Thumbnail) return -EACCES;

    // A created file is reused as it is, its opens counted under the catalog lock as Acquire
    // would.
    std::shared_ptr<OpenFile> file = pending ? pending : Acquire(target);
    if (pending) {
        std::lock_guard<std::mutex> held(mutex_);
        ++file->opens;
    }
    int error = 0;
    {
        std::lock_guard<std::mutex> content(file->mutex);
        // A truncating open skips the download: the bytes are replaced, so a file can be
        // overwritten even when it could not be read.
        if (writable && (flags & O_TRUNC)) {
            file->bytes.clear();
            file->loaded = true;
            file->dirty = true;
            file->tooLarge = false;
            NoteSize(target, 0, true);
        } else if (!file->loaded) {
            error = Download(*file);
        }
    }
    if (error) {
        // The acquisition is undone, so a failed open leaves no count behind.
        Unacquire(file);
        return error;
    }
    *handle = NewHandle(file, writable, writable && (flags & O_APPEND));
    return 0;
}

int PhoneFs::Create(const std::string& path, int flags, uint64_t* handle) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level != Place::Entry) return -EEXIST;
    Target existing;
    int found = FindEntry(place, &existing, nullptr);
    // An existing name is reopened truncated, as creat() on an existing file does, unless O_EXCL.
    if (found == 0) return (flags & O_EXCL) ? -EEXIST : Open(path, flags | O_TRUNC, handle);
    if (found != -ENOENT) return found;
    if (place.inThumbnails) return -EACCES;
    if (place.section == kCustom) return -EPERM;  // the tones are fixed; write one to replace it

    Target target;
    if (place.section == kJava) {
        if (!EndsWithJar(place.local)) return -EPERM;  // only applications go in, as JARs
        // Java takes only JARs: the file waits under its local name until Flush picks a free slot.
        target = {Kind::NewJavaApp, kJavaFolder, "", -1, place.local};
    } else if (int error = NewPlainTarget(place, &target)) {
        return error;
    }
    auto file = std::make_shared<OpenFile>(target);
    // Nothing goes to the phone here: the empty file is dirty and pending, with a fresh meta_
    // entry, until its first Flush uploads it.
    file->loaded = true;
    file->dirty = true;
    file->pending = true;
    {
        std::lock_guard<std::mutex> held(mutex_);
        file->opens = 1;
        file->lastUse = ++useCounter_;
        pending_[place.section][place.local] = file;
        files_[target.Key()] = file;
        meta_[target.Key()] = {0, 0, time(nullptr)};
    }
    *handle = NewHandle(file, true, flags & O_APPEND);
    return 0;
}

int PhoneFs::NewPlainTarget(const Place& place, Target* target) {
    std::optional<std::string> phoneName = PhoneNameFromLocal(place.local);
    // The local name must decode to the exact phone name it came from and be allowed for a new
    // file.
    if (!phoneName || !IsNewPhoneName(*phoneName)) return -EINVAL;
    // In Images (6 characters) a name of 224 characters passes the length check below, and one of
    // 225 gets -ENAMETOOLONG.
    std::string folder = kSectionNames[place.section];
    // A download names folder and file in one field of at most 231 characters.
    if (folder.size() + phoneName->size() > 230) return -ENAMETOOLONG;
    *target = {Kind::PlainFile, folder, *phoneName, -1, ""};
    return 0;
}

int PhoneFs::Read(uint64_t id, char* buffer, size_t size, off_t offset) {
    Handle handle;
    if (!FindHandle(id, &handle)) return -EBADF;
    std::lock_guard<std::mutex> content(handle.file->mutex);
    const std::vector<uint8_t>& bytes = handle.file->bytes;
    if (offset < 0) return -EINVAL;
    // A read at or past the end returns 0, which the reader takes as end of file.
    if (static_cast<uint64_t>(offset) >= bytes.size()) return 0;
    size_t count = std::min(size, bytes.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes.data() + offset, count);
    return static_cast<int>(count);
}

int PhoneFs::Write(uint64_t id, const char* data, size_t size, off_t offset) {
    Handle handle;
    if (!FindHandle(id, &handle)) return -EBADF;
    if (!handle.writable) return -EBADF;
    if (offset < 0) return -EINVAL;
    if (size == 0) return 0;
    OpenFile& file = *handle.file;
    std::lock_guard<std::mutex> content(file.mutex);
    // Appends land at the current end, whatever offset the kernel gave.
    if (handle.append) offset = static_cast<off_t>(file.bytes.size());
    // The limit counts where the write ends: offset plus size.
    if (static_cast<uint64_t>(offset) + size > settings_.maxFileSize) {
        file.tooLarge = true;
        file.dirty = true;  // so that the copy is dropped, not kept, once closed
        return -EFBIG;
    }
    size_t end = static_cast<size_t>(offset) + size;
    // Writing past the end fills the gap with zeros: 10 bytes at offset 200 on a 120-byte copy
    // grow it to 210, with zeros at 120 to 199.
    if (file.bytes.size() < end) file.bytes.resize(end);
    std::memcpy(file.bytes.data() + offset, data, size);
    file.dirty = true;
    NoteSize(file.target, file.bytes.size(), true);
    return static_cast<int>(size);
}

int PhoneFs::UploadJar(PhoneGate::Session& session, int slot, const std::string& jarName,
                       const std::vector<uint8_t>& bytes) {
    // The JAR goes first; the descriptor files and index deletions follow only if it arrived.
    if (int error = ErrnoOf(session.Put(kJavaFolder, jarName, bytes))) return error;
    JavaInstallSeen seen;
    std::vector<uint8_t> manifest;
    if (ManifestOf(bytes, &manifest)) {
        // The manifest is written under each name DerivedFiles gives for this slot.
        for (const std::string& name : seen.DerivedFiles(slot)) {
            if (int error = ErrnoOf(session.Put(kJavaFolder, name, manifest))) return error;
        }
    } else {
        // Without a manifest the JAR stays on the phone and no descriptor is written.
        Log("Java/" + jarName + " holds no readable META-INF/MANIFEST.MF; no descriptor made");
    }
    for (const std::string& index : JavaIndexFiles()) {
        // Only a phone that stopped answering fails the upload here.
        if (StoppedAnswering(session.Delete(kJavaFolder, index))) return -EIO;
    }
    return 0;
}

int PhoneFs::RefuseWrongContent(const OpenFile& file) {
    const Target& target = file.target;
    if (target.kind == Kind::CustomTone && !settings_.force) {
        std::optional<SoundType> tone = SoundTypeOfName(target.phoneName);
        std::optional<SoundType> content = SoundTypeOf(file.bytes);
        // Unless --force, a tone is replaced only by content of its own sound type; content of no
        // known type is refused too.
        if (!content || content != tone) {
            Log(target.folder + "/" + target.phoneName + ": not sent: the tone is " +
                Described(tone) + ", the file is " + Described(content) +
                " (--force sends it anyway)");
            return -EINVAL;
        }
    }
    bool jar = target.kind == Kind::JavaJar || target.kind == Kind::NewJavaApp;
    // Anything that is not a ZIP archive is refused before upload.
    if (jar && !IsZipArchive(file.bytes)) {
        Log("Java/" + target.phoneName + target.localName +
            ": not a ZIP archive, so no JAR; nothing installed");
        return -EINVAL;
    }
    return 0;
}

int PhoneFs::Upload(OpenFile& file) {
    const Target& target = file.target;
    if (int error = RefuseWrongContent(file)) return error;
    // Refused before any phone call.
    if (file.bytes.empty()) {
        Log(target.folder + "/" + target.phoneName + target.localName +
            ": the phone cannot hold an empty file");
        return -EIO;
    }
    bool created = false;  // by this mount, and not yet on the phone
    {
        std::lock_guard<std::mutex> held(mutex_);
        // pending is guarded by the catalog lock, hence the read under it.
        created = file.pending;
    }
    PhoneGate::Session session(gate_);
    int error = 0;
    switch (target.kind) {
        case Kind::Thumbnail:
            return -EACCES;
        case Kind::PlainFile:
        case Kind::CustomTone: {
            LinkResult result = session.Put(target.folder, target.phoneName, file.bytes);
            error = ErrnoOf(result);
            // A file the phone did not take whole must not stay there looking complete; but
            // under a name it held before, a refusal may have left its own file in place.
            if (error && !StoppedAnswering(result) && created) {
                session.Delete(target.folder, target.phoneName);
            }
            // A file being written here cannot be missing, so ENOENT becomes an I/O error.
            if (error == -ENOENT) error = -EIO;
            break;
        }
        case Kind::JavaJar:
            error = UploadJar(session, target.slot, target.phoneName, file.bytes);
            break;
        case Kind::JavaDescriptor:
            error = ErrnoOf(session.Put(kJavaFolder, target.phoneName, file.bytes));
            for (const std::string& index : JavaIndexFiles()) {
                // The index files are cleared only after the descriptor arrived, and their results
                // are not checked.
                if (!error) session.Delete(kJavaFolder, index);
            }
            break;
        case Kind::NewJavaApp: {
            int slot = file.installedSlot;
            // The first upload lists Java and takes a free slot; installedSlot keeps it, so a
            // later Flush writes the same slot rather than another.
            if (slot < 0) {
                FolderListing java = session.List(kJavaFolder);
                if (java.result != LinkResult::Ok) return -EIO;
                slot = FreeJavaSlotInListing(java.names);
                // A slot number of kJavaSlotCount or more means every slot is taken.
                if (slot >= kJavaSlotCount) return -ENOSPC;
            }
            std::string jarName;
            if (!SlotPhoneName(slot, target.localName, &jarName)) return -EINVAL;
            file.installedSlot = slot;
            error = UploadJar(session, slot, jarName, file.bytes);
            // The new slot's listing and Java name are dropped, so the installed application
            // shows.
            Invalidate({Kind::JavaJar, kJavaFolder, jarName, slot, ""});
            break;
        }
    }
    if (error) {
        Log("upload of " + target.folder + "/" + target.phoneName + target.localName + " failed" +
            (gate_.Gone() ? ": the phone stopped answering" : ""));
    }
    return error;
}

int PhoneFs::Flush(uint64_t id) {
    Handle handle;
    if (!FindHandle(id, &handle)) return -EBADF;
    if (!handle.writable) return 0;
    OpenFile& file = *handle.file;
    std::lock_guard<std::mutex> content(file.mutex);
    // A clean or unlinked file needs no upload; an unlinked one must not reappear on the phone.
    if (!file.dirty || file.unlinked) return 0;
    // A refused oversize write leaves a short copy, which is never sent.
    if (file.tooLarge) return -EFBIG;
    int error = Upload(file);
    if (error) return error;
    // Only after a successful upload: on failure the file stays dirty, so the next Flush, or
    // UnsentFiles, still sees it.
    file.dirty = false;
    Invalidate(file.target);
    NotePhoneHolds(file.target, file.bytes.size(), true);
    // For a tone, a successful upload shows the phone holds it; NoteAnswer ignores other kinds.
    NoteAnswer(file.target, true);
    std::lock_guard<std::mutex> held(mutex_);
    // A new JAR stays in pending_ until its last close, since the listing shows it under another
    // name.
    if (file.pending && file.target.kind != Kind::NewJavaApp) {
        file.pending = false;
        for (auto& section : pending_) {
            for (auto it = section.begin(); it != section.end();) {
                it = it->second.get() == &file ? section.erase(it) : std::next(it);
            }
        }
    }
    return 0;
}

int PhoneFs::Release(uint64_t id) {
    Handle handle;
    {
        std::lock_guard<std::mutex> held(mutex_);
        auto found = handles_.find(id);
        if (found == handles_.end()) return -EBADF;
        // Removed from handles_ before Unacquire, so no other call can find a handle being closed.
        handle = std::move(found->second);
        handles_.erase(found);
    }
    Unacquire(handle.file);
    return 0;
}

int PhoneFs::Truncate(const std::string& path, const uint64_t* id, off_t size) {
    if (size < 0) return -EINVAL;
    if (static_cast<uint64_t>(size) > settings_.maxFileSize) return -EFBIG;
    Handle handle;
    if (id && FindHandle(*id, &handle)) {
        if (!handle.writable) return -EBADF;
        std::lock_guard<std::mutex> content(handle.file->mutex);
        // With a handle only the memory copy changes; the upload waits for Flush.
        handle.file->bytes.resize(static_cast<size_t>(size));
        handle.file->dirty = true;
        NoteSize(handle.file->target, static_cast<uint64_t>(size), true);
        return 0;
    }
    uint64_t opened = 0;
    // Without a handle the file is opened, cut, uploaded and closed at once; size 0 opens with
    // O_TRUNC and skips the download. Truncating to 10 bytes opens O_RDWR, downloads, cuts to 10
    // and sends those 10.
    if (int error = Open(path, size == 0 ? O_WRONLY | O_TRUNC : O_RDWR, &opened)) return error;
    int error = Truncate(path, &opened, size);
    if (!error) error = Flush(opened);
    Release(opened);
    return error;
}

int PhoneFs::RemoveJavaApp(int slot) {
    int confirmed = 0;
    PhoneGate::Session session(gate_);
    for (const std::string& file : JavaSlotFiles(slot)) {
        LinkResult result = session.Delete(kJavaFolder, file);
        if (StoppedAnswering(result)) return -EIO;
        // A name the phone did not have counts for nothing; the application is gone if any one
        // delete succeeded.
        confirmed += result == LinkResult::Ok;
    }
    for (const std::string& index : JavaIndexFiles()) {
        if (StoppedAnswering(session.Delete(kJavaFolder, index))) return -EIO;
    }
    // -ENOENT only when no file of the slot was removed.
    return confirmed > 0 ? 0 : -ENOENT;
}

int PhoneFs::RemoveJavaDescriptor(const std::string& descriptor) {
    PhoneGate::Session session(gate_);
    LinkResult result = session.Delete(kJavaFolder, descriptor);
    // The index files are cleared only when the descriptor went.
    if (result == LinkResult::Ok) {
        for (const std::string& index : JavaIndexFiles()) {
            if (StoppedAnswering(session.Delete(kJavaFolder, index))) return -EIO;
        }
    }
    return result == LinkResult::Refused ? -EACCES : ErrnoOf(result);
}

int PhoneFs::Unlink(const std::string& path) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level != Place::Entry) return -EISDIR;
    Target target;
    std::shared_ptr<OpenFile> pending;
    int found = FindEntry(place, &target, &pending);
    if (found) return found;
    // Thumbnails and the fixed tones cannot be removed.
    if (target.kind == Kind::Thumbnail) return -EACCES;
    if (target.kind == Kind::CustomTone) return -EPERM;

    // Marks the copy unlinked, so its open handles keep reading but Flush never uploads it, then
    // drops its copy, size and pending entry.
    auto forget = [&](const Target& gone) {
        std::lock_guard<std::mutex> held(mutex_);
        auto file = files_.find(gone.Key());
        if (file != files_.end()) {
            file->second->unlinked = true;
            files_.erase(file);
        }
        meta_.erase(gone.Key());
        pending_[place.section].erase(place.local);
    };
    // A created file not yet on the phone needs no phone call.
    if (pending) {
        std::lock_guard<std::mutex> content(pending->mutex);
        pending->unlinked = true;
        forget(target);
        return 0;
    }
    int error = 0;
    if (target.kind == Kind::JavaJar) {
        // Removing an application's JAR removes every file of its slot.
        error = RemoveJavaApp(target.slot);
    } else if (target.kind == Kind::JavaDescriptor) {
        error = RemoveJavaDescriptor(target.phoneName);
    } else {
        PhoneGate::Session session(gate_);
        LinkResult result = session.Delete(target.folder, target.phoneName);
        error = result == LinkResult::Refused ? -EACCES : ErrnoOf(result);
    }
    // The listing goes stale even on failure; a removed descriptor keeps its slot's cached name.
    Invalidate(target, target.kind == Kind::JavaDescriptor);
    // The copy and size survive a failed delete.
    if (!error) forget(target);
    return error;
}

int PhoneFs::Rename(const std::string& from, const std::string& to) {
    Place source, destination;
    if (int error = Locate(from, &source)) return error;
    // Folders cannot be renamed, and only entries can be a destination.
    if (source.level != Place::Entry) return -EPERM;  // the folders are the phone's
    if (Locate(to, &destination) != 0 || destination.level != Place::Entry) return -EPERM;
    Target target;
    std::shared_ptr<OpenFile> pending;
    if (int error = FindEntry(source, &target, &pending)) return error;
    // Only plain files move; thumbnails, tones and Java files are refused.
    if (target.kind != Kind::PlainFile || destination.inThumbnails) return -EPERM;
    // The phone cannot move a file between folders; EXDEV makes mv copy and delete instead,
    // which it can (and into Custom or Java, replaces a tone or installs).
    if (destination.section != source.section) return -EXDEV;
    if (pending) return -EBUSY;  // its bytes are not on the phone, nor final, before its close
    if (destination.local == source.local) return 0;
    Target replaced;
    int found = FindEntry(destination, &replaced, nullptr);
    // A plain file may replace another; any other kind of destination is refused.
    if (found == 0 && replaced.kind != Kind::PlainFile) return -EPERM;
    if (found != 0 && found != -ENOENT) return found;
    if (found == -ENOENT) {
        // A new destination name must be valid for the phone, as for Create.
        if (int error = NewPlainTarget(destination, &replaced)) return error;
    }
    return RenameInFolder(source.section, target, replaced, found == 0);
}

// The phone has no rename: the bytes go up under the new name, then the old name goes. Until
// the upload has succeeded nothing is lost; after it, the file is there under the new name.
int PhoneFs::RenameInFolder(int section, const Target& from, const Target& to, bool replacing) {
    std::shared_ptr<OpenFile> file = Acquire(from);
    bool busy = false;
    {
        std::lock_guard<std::mutex> held(mutex_);
        busy = file->opens > 1;  // an open file follows its name, which the phone cannot do
    }
    if (busy) {
        Unacquire(file);
        return -EBUSY;
    }
    int error = 0;
    LinkResult removed = LinkResult::Ok;
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> content(file->mutex);
        // The bytes come from the copy if loaded, else are downloaded first.
        error = file->loaded ? 0 : Download(*file);
        if (!error) error = MoveOnPhone(from, to, file->bytes, replacing, &removed);
        if (!error) bytes = file->bytes;
    }
    // The folder's listing goes stale whether or not the move worked.
    Invalidate(from);
    if (error) {
        Unacquire(file);
        return error;
    }
    // NotFound still means the old name is gone.
    bool gone = removed == LinkResult::Ok || removed == LinkResult::NotFound;
    if (!gone) {
        Log(from.folder + "/" + to.phoneName + " was written, but " + from.phoneName +
            " could not be removed: " + DescribeLinkResult(removed));
    }
    {
        std::lock_guard<std::mutex> held(mutex_);
        auto moved = std::make_shared<OpenFile>(to);
        moved->bytes = std::move(bytes);
        moved->loaded = true;
        moved->lastUse = ++useCounter_;
        auto before = files_.find(to.Key());
        if (before != files_.end()) before->second->unlinked = true;  // its readers keep it
        // A created file waiting under the new name is displaced by the moved one.
        pending_[section].erase(ShownName(section, to.phoneName));
        files_[to.Key()] = moved;
        Meta meta = meta_[from.Key()];  // rsync sets the times before it renames
        // Sizes become those just sent; the times come with the old name's entry.
        meta.size = meta.phoneSize = moved->bytes.size();
        meta_[to.Key()] = meta;
        if (gone) {
            // Only once the old name is gone is its copy unlinked; otherwise both names remain and
            // -EIO reports it.
            file->unlinked = true;
            meta_.erase(from.Key());
        }
    }
    Unacquire(file);
    return gone ? 0 : -EIO;
}

int PhoneFs::MoveOnPhone(const Target& from, const Target& to, const std::vector<uint8_t>& bytes,
                         bool replacing, LinkResult* removed) {
    PhoneGate::Session session(gate_);
    LinkResult put = session.Put(to.folder, to.phoneName, bytes);
    if (put != LinkResult::Ok) {
        // A part the phone kept under a name it did not hold must not look whole.
        if (!StoppedAnswering(put) && !replacing) session.Delete(to.folder, to.phoneName);
        Log("rename of " + from.folder + "/" + from.phoneName + " to " + to.phoneName +
            " failed: the upload ended: " + DescribeLinkResult(put));
        return -EIO;
    }
    *removed = session.Delete(from.folder, from.phoneName);
    return 0;
}

int PhoneFs::MakeDirectory(const std::string& path) {
    Place place;
    Target target;
    if (Locate(path, &place) != 0) return -EPERM;
    // An existing folder or file gives -EEXIST, as mkdir expects; any new name gets -EPERM.
    if (place.level != Place::Entry || FindEntry(place, &target, nullptr) == 0) return -EEXIST;
    return -EPERM;  // the phone's folders are fixed
}

int PhoneFs::ChangeOwnerOrMode(const std::string& path) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    // Ownership and mode changes are accepted and ignored, except on thumbnails.
    if (place.level != Place::Entry) return 0;
    Target target;
    if (int error = FindEntry(place, &target, nullptr)) return error;
    return target.kind == Kind::Thumbnail ? -EACCES : 0;
}

int PhoneFs::RemoveDirectory(const std::string& path) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level == Place::Entry) {
        Target target;
        if (int error = FindEntry(place, &target, nullptr)) return error;
        return -ENOTDIR;
    }
    // The mount's root is busy; section folders cannot be removed.
    return place.level == Place::Root ? -EBUSY : -EPERM;
}

int PhoneFs::SetModifiedTime(const std::string& path, time_t mtime) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level != Place::Entry) return 0;
    Target target;
    if (int error = FindEntry(place, &target, nullptr)) return error;
    if (target.kind == Kind::Thumbnail) return -EACCES;
    std::lock_guard<std::mutex> held(mutex_);
    // The time is kept only in memory and shown by FillFile; nothing goes to the phone.
    meta_[target.Key()].mtime = mtime;
    return 0;
}

std::vector<std::string> PhoneFs::UnsentFiles() {
    std::vector<std::shared_ptr<OpenFile>> open;
    {
        std::lock_guard<std::mutex> held(mutex_);
        for (const auto& [key, file] : files_) {
            // Only open files can hold unsent changes, since Unacquire drops them at the last
            // close; they are gathered first so each file's mutex is taken without the catalog
            // lock.
            if (file->opens > 0) open.push_back(file);
        }
    }
    std::vector<std::string> names;
    for (const auto& file : open) {
        std::lock_guard<std::mutex> content(file->mutex);
        if (!file->dirty || file->unlinked) continue;
        const Target& target = file->target;
        // One of phoneName and localName is empty, so this joins the folder with whichever one
        // names the file.
        names.push_back(target.folder + "/" + target.phoneName + target.localName);
    }
    return names;
}
