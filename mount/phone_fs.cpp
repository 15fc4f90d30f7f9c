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
#include "phone/java_descriptor.h"
#include "phone/java_slots.h"

namespace {

constexpr const char* kSectionNames[] = {kAudiosFolder, kImagesFolder, kVideosFolder, kJavaFolder,
                                         "Custom"};
constexpr const char* kThumbnailFolder = ".thumbnails";
constexpr const char* kPhoneThumbnails = "Thumbnails/";

bool HasThumbnails(int section) {
    return section == PhoneFs::kImages || section == PhoneFs::kVideos;
}

// The local name of a phone file, kept apart from the folder the mount adds beside them.
std::string ShownName(int section, const std::string& phoneName) {
    std::string local = LocalNameFromPhone(phoneName);
    if (HasThumbnails(section) && local == kThumbnailFolder) local = "%2E" + local.substr(1);
    return local;
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

bool EndsWithJar(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
    return tail == ".jar";
}

// "NN Name" for an application, "NN" when its descriptor gave no name.
std::string JavaStem(int slot, const std::string& name) {
    std::string stem = SlotFileName(slot, "");
    return name.empty() ? stem : stem + " " + LocalNameFromPhone(name);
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
            return -EIO;
    }
}

// The manifest of a JAR held in memory; minizip reads archives from files only.
bool ManifestOf(const std::vector<uint8_t>& jar, std::vector<uint8_t>* manifest) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorvak-mount-jar-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    bool written = write(fd, jar.data(), jar.size()) == static_cast<ssize_t>(jar.size());
    close(fd);
    bool read = written && ReadJarManifest(pattern, manifest);
    unlink(pattern.c_str());
    return read;
}

}  // namespace

struct PhoneFs::OpenFile {
    explicit OpenFile(Target t) : target(std::move(t)) {}
    Target target;
    std::mutex mutex;  // guards the fields below; held across this file's phone calls
    std::vector<uint8_t> bytes;
    bool loaded = false;
    bool dirty = false;
    std::atomic<bool> unlinked{false};  // set under the catalog lock, read under either
    int installedSlot = -1;             // a new JAR's slot once its first upload chose one
    // A write past the size limit was refused: bytes holds less than was written, and must
    // never reach the phone as if whole.
    bool tooLarge = false;
    // Guarded by the catalog lock:
    int opens = 0;
    bool pending = false;  // created here and not yet on the phone
    uint64_t lastUse = 0;
};

struct PhoneFs::Place {
    enum Level { Root, Folder, Thumbnails, Entry } level = Root;
    int section = kAudios;
    bool inThumbnails = false;
    std::string local;
};

std::string PhoneFs::Target::Key() const {
    if (kind == Kind::NewJavaApp) return "Java\n+" + localName;
    return folder + "\n" + phoneName;
}

void PhoneFs::View::Add(const std::string& local, Target target) {
    if (entries.emplace(local, std::move(target)).second) order.push_back(local);
}

PhoneFs::PhoneFs(PhoneGate& gate, MountSettings settings)
    : gate_(gate), settings_(std::move(settings)), started_(time(nullptr)) {}

PhoneFs::~PhoneFs() = default;

void PhoneFs::Log(const std::string& text) {
    if (settings_.log) settings_.log(text);
}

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
            if (found != javaNames_.end()) name = found->second, known = true;
        }
        if (!known && present.first) {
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
    if (section == kCustom) return 0;
    std::lock_guard<std::mutex> refreshing(refreshLocks_[section]);
    {
        std::lock_guard<std::mutex> held(mutex_);
        const FolderCache& cache = caches_[section];
        if (cache.valid &&
            std::chrono::steady_clock::now() - cache.fetched < settings_.listingLifetime) {
            return 0;
        }
    }
    const std::string folder = kSectionNames[section];
    PhoneGate::Session session(gate_);
    FolderListing listing = session.List(folder);
    // A cut listing would show a folder with files missing as if it were whole (a copy of it
    // would end in success without them), so it fails as a broken one does.
    if (listing.result == LinkResult::Cut) {
        Log("listing " + folder + " was cut after " + std::to_string(listing.names.size()) +
            " names: the phone sent more than a folder can hold, or never ended");
        return -EIO;
    } else if (listing.result != LinkResult::Ok) {
        Log("listing " + folder + " failed: " + DescribeLinkResult(listing.result));
        return -EIO;
    }

    FolderCache fresh;
    if (section == kJava) {
        if (int error = BuildJavaView(session, listing.names, &fresh.files)) return error;
    } else {
        for (const std::string& name : listing.names) {
            fresh.files.Add(ShownName(section, name), {Kind::PlainFile, folder, name, -1, ""});
            if (HasThumbnails(section)) {
                std::string thumbnail = name + ".jpg";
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
    if (place.section == kCustom) {
        int row = CustomToneRowByName(place.local.c_str());
        if (row < 0) return -ENOENT;
        *target = {Kind::CustomTone, kCustomToneFolder, CustomToneTable()[row].phonePath, -1, ""};
        return 0;
    }
    if (!place.inThumbnails) {
        std::lock_guard<std::mutex> held(mutex_);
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
    *target = found->second;
    return 0;
}

void PhoneFs::Invalidate(const Target& target, bool keepJavaName) {
    std::lock_guard<std::mutex> held(mutex_);
    for (int section = kAudios; section <= kJava; ++section) {
        if (target.folder == kSectionNames[section]) caches_[section].valid = false;
    }
    if (target.slot >= 0 && !keepJavaName) javaNames_.erase(target.slot);
}

void PhoneFs::FillFile(const Target& target, bool writable, uint64_t size, struct stat* out) {
    *out = {};
    out->st_mode = S_IFREG | (writable ? 0644 : 0444);
    out->st_nlink = 1;
    out->st_uid = settings_.uid;
    out->st_gid = settings_.gid;
    out->st_size = static_cast<off_t>(size);
    out->st_blocks = static_cast<blkcnt_t>((size + 511) / 512);
    out->st_blksize = 1 << 20;  // tools size their buffers by it; the copy is whole anyway
    time_t mtime = started_;
    std::lock_guard<std::mutex> held(mutex_);
    auto meta = meta_.find(target.Key());
    if (meta != meta_.end() && meta->second.mtime) mtime = meta->second.mtime;
    out->st_mtime = out->st_ctime = out->st_atime = mtime;
}

int PhoneFs::GetAttributes(const std::string& path, const uint64_t* handle, struct stat* out) {
    Handle open;
    if (handle && FindHandle(*handle, &open)) {
        uint64_t size = 0;
        {
            std::lock_guard<std::mutex> held(mutex_);
            auto meta = meta_.find(open.file->target.Key());
            if (meta != meta_.end()) size = meta->second.size;
        }
        FillFile(open.file->target, open.file->target.kind != Kind::Thumbnail, size, out);
        return 0;
    }
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level != Place::Entry) {
        *out = {};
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
            names->assign(std::begin(kSectionNames), std::end(kSectionNames));
            return 0;
        default:
            break;
    }
    if (place.section == kCustom) {
        for (const CustomTone& tone : CustomToneTable()) names->push_back(tone.displayName);
        return 0;
    }
    if (int error = Refresh(static_cast<Section>(place.section))) return error;
    std::lock_guard<std::mutex> held(mutex_);
    const FolderCache& cache = caches_[place.section];
    if (place.inThumbnails) {
        *names = cache.thumbnails.order;
        return 0;
    }
    if (HasThumbnails(place.section)) names->push_back(kThumbnailFolder);
    names->insert(names->end(), cache.files.order.begin(), cache.files.order.end());
    for (const auto& [local, file] : pending_[place.section]) {
        if (!cache.files.entries.count(local)) names->push_back(local);
    }
    return 0;
}

int PhoneFs::Access(const std::string& path, int mask) {
    Place place;
    if (int error = Locate(path, &place)) return error;
    if (place.level != Place::Entry) {
        return (mask & W_OK) && place.level == Place::Thumbnails ? -EACCES : 0;
    }
    Target target;
    if (int error = FindEntry(place, &target, nullptr)) return error;
    if ((mask & X_OK) || ((mask & W_OK) && target.kind == Kind::Thumbnail)) return -EACCES;
    return 0;
}

std::shared_ptr<PhoneFs::OpenFile> PhoneFs::Acquire(const Target& target) {
    std::lock_guard<std::mutex> held(mutex_);
    std::shared_ptr<OpenFile>& file = files_[target.Key()];
    if (!file) file = std::make_shared<OpenFile>(target);
    ++file->opens;
    file->lastUse = ++useCounter_;
    return file;
}

void PhoneFs::Unacquire(const std::shared_ptr<OpenFile>& file) {
    {
        std::lock_guard<std::mutex> held(mutex_);
        if (--file->opens > 0) return;
    }
    bool keep = false;
    bool unsent = false;
    {
        // A copy is kept only when it is what the phone holds under that name.
        std::lock_guard<std::mutex> content(file->mutex);
        keep = file->loaded && !file->dirty && !file->unlinked &&
               file->target.kind != Kind::NewJavaApp;
        unsent = file->dirty && !file->unlinked;
    }
    std::lock_guard<std::mutex> held(mutex_);
    if (file->opens > 0) return;
    if (unsent) DropChanges(*file);
    for (auto& section : pending_) {
        for (auto it = section.begin(); it != section.end();) {
            it = it->second == file ? section.erase(it) : std::next(it);
        }
    }
    auto found = files_.find(file->target.Key());
    if (!keep && found != files_.end() && found->second == file) files_.erase(found);
    KeepCopies();
}

void PhoneFs::ForgetPhone() {
    std::lock_guard<std::mutex> held(mutex_);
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
    meta.size = size;
    if (touched) meta.mtime = time(nullptr);
}

void PhoneFs::NotePhoneHolds(const Target& target, uint64_t size, bool touched) {
    std::lock_guard<std::mutex> held(mutex_);
    Meta& meta = meta_[target.Key()];
    meta.size = meta.phoneSize = size;
    if (touched) meta.mtime = time(nullptr);
}

void PhoneFs::DropChanges(const OpenFile& file) {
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
        PhoneGate::Session session(gate_);
        download = session.Get(file.target.folder, file.target.phoneName);
    }
    if (download.result != LinkResult::Ok) {
        if (download.result == LinkResult::NotFound) Invalidate(file.target);
        Log("download of " + file.target.folder + "/" + file.target.phoneName +
            " failed: " + DescribeLinkResult(download.result));
        return ErrnoOf(download.result);
    }
    file.bytes = std::move(download.bytes);
    file.loaded = true;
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

    std::shared_ptr<OpenFile> file = pending ? pending : Acquire(target);
    if (pending) {
        std::lock_guard<std::mutex> held(mutex_);
        ++file->opens;
    }
    int error = 0;
    {
        std::lock_guard<std::mutex> content(file->mutex);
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
    if (found == 0) return (flags & O_EXCL) ? -EEXIST : Open(path, flags | O_TRUNC, handle);
    if (found != -ENOENT) return found;
    if (place.inThumbnails) return -EACCES;
    if (place.section == kCustom) return -EPERM;  // the tones are fixed; write one to replace it

    Target target;
    if (place.section == kJava) {
        if (!EndsWithJar(place.local)) return -EPERM;  // only applications go in, as JARs
        target = {Kind::NewJavaApp, kJavaFolder, "", -1, place.local};
    } else {
        std::optional<std::string> phoneName = PhoneNameFromLocal(place.local);
        if (!phoneName || !IsNewPhoneName(*phoneName)) return -EINVAL;
        std::string folder = kSectionNames[place.section];
        // A download names folder and file in one field of at most 231 characters.
        if (folder.size() + phoneName->size() > 230) return -ENAMETOOLONG;
        target = {Kind::PlainFile, folder, *phoneName, -1, ""};
    }
    auto file = std::make_shared<OpenFile>(target);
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

int PhoneFs::Read(uint64_t id, char* buffer, size_t size, off_t offset) {
    Handle handle;
    if (!FindHandle(id, &handle)) return -EBADF;
    std::lock_guard<std::mutex> content(handle.file->mutex);
    const std::vector<uint8_t>& bytes = handle.file->bytes;
    if (offset < 0) return -EINVAL;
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
    if (handle.append) offset = static_cast<off_t>(file.bytes.size());
    if (static_cast<uint64_t>(offset) + size > settings_.maxFileSize) {
        file.tooLarge = true;
        file.dirty = true;  // so that the copy is dropped, not kept, once closed
        return -EFBIG;
    }
    size_t end = static_cast<size_t>(offset) + size;
    if (file.bytes.size() < end) file.bytes.resize(end);
    std::memcpy(file.bytes.data() + offset, data, size);
    file.dirty = true;
    NoteSize(file.target, file.bytes.size(), true);
    return static_cast<int>(size);
}

int PhoneFs::UploadJar(PhoneGate::Session& session, int slot, const std::string& jarName,
                       const std::vector<uint8_t>& bytes) {
    if (int error = ErrnoOf(session.Put(kJavaFolder, jarName, bytes))) return error;
    JavaInstallSeen seen;
    std::vector<uint8_t> manifest;
    if (ManifestOf(bytes, &manifest)) {
        for (const std::string& name : seen.DerivedFiles(slot)) {
            if (int error = ErrnoOf(session.Put(kJavaFolder, name, manifest))) return error;
        }
    } else {
        Log("Java/" + jarName + " holds no readable META-INF/MANIFEST.MF; no descriptor made");
    }
    for (const std::string& index : JavaIndexFiles()) {
        if (StoppedAnswering(session.Delete(kJavaFolder, index))) return -EIO;
    }
    return 0;
}

int PhoneFs::Upload(OpenFile& file) {
    const Target& target = file.target;
    if (file.bytes.empty()) {
        Log(target.folder + "/" + target.phoneName + target.localName +
            ": the phone cannot hold an empty file");
        return -EIO;
    }
    bool created = false;  // by this mount, and not yet on the phone
    {
        std::lock_guard<std::mutex> held(mutex_);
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
            if (error == -ENOENT) error = -EIO;
            break;
        }
        case Kind::JavaJar:
            error = UploadJar(session, target.slot, target.phoneName, file.bytes);
            break;
        case Kind::JavaDescriptor:
            error = ErrnoOf(session.Put(kJavaFolder, target.phoneName, file.bytes));
            for (const std::string& index : JavaIndexFiles()) {
                if (!error) session.Delete(kJavaFolder, index);
            }
            break;
        case Kind::NewJavaApp: {
            int slot = file.installedSlot;
            if (slot < 0) {
                FolderListing java = session.List(kJavaFolder);
                if (java.result != LinkResult::Ok) return -EIO;
                slot = FreeJavaSlotInListing(java.names);
                if (slot >= kJavaSlotCount) return -ENOSPC;
            }
            std::string jarName;
            if (!SlotPhoneName(slot, target.localName, &jarName)) return -EINVAL;
            file.installedSlot = slot;
            error = UploadJar(session, slot, jarName, file.bytes);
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
    if (!file.dirty || file.unlinked) return 0;
    if (file.tooLarge) return -EFBIG;
    int error = Upload(file);
    if (error) return error;
    file.dirty = false;
    Invalidate(file.target);
    NotePhoneHolds(file.target, file.bytes.size(), true);
    std::lock_guard<std::mutex> held(mutex_);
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
        handle.file->bytes.resize(static_cast<size_t>(size));
        handle.file->dirty = true;
        NoteSize(handle.file->target, static_cast<uint64_t>(size), true);
        return 0;
    }
    uint64_t opened = 0;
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
        confirmed += result == LinkResult::Ok;
    }
    for (const std::string& index : JavaIndexFiles()) {
        if (StoppedAnswering(session.Delete(kJavaFolder, index))) return -EIO;
    }
    return confirmed > 0 ? 0 : -ENOENT;
}

int PhoneFs::RemoveJavaDescriptor(const std::string& descriptor) {
    PhoneGate::Session session(gate_);
    LinkResult result = session.Delete(kJavaFolder, descriptor);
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
    if (target.kind == Kind::Thumbnail) return -EACCES;
    if (target.kind == Kind::CustomTone) return -EPERM;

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
    if (pending) {
        std::lock_guard<std::mutex> content(pending->mutex);
        pending->unlinked = true;
        forget(target);
        return 0;
    }
    int error = 0;
    if (target.kind == Kind::JavaJar) {
        error = RemoveJavaApp(target.slot);
    } else if (target.kind == Kind::JavaDescriptor) {
        error = RemoveJavaDescriptor(target.phoneName);
    } else {
        PhoneGate::Session session(gate_);
        LinkResult result = session.Delete(target.folder, target.phoneName);
        error = result == LinkResult::Refused ? -EACCES : ErrnoOf(result);
    }
    Invalidate(target, target.kind == Kind::JavaDescriptor);
    if (!error) forget(target);
    return error;
}

int PhoneFs::Rename(const std::string& from, const std::string& to) {
    Place source, destination;
    if (int error = Locate(from, &source)) return error;
    if (source.level != Place::Entry) return -EPERM;  // the folders are the phone's
    if (Locate(to, &destination) != 0) return -EPERM;
    Target target;
    if (int error = FindEntry(source, &target, nullptr)) return error;
    // The phone cannot rename; EXDEV makes mv copy and delete instead, which it can.
    bool plain = target.kind == Kind::PlainFile && destination.level == Place::Entry &&
                 !destination.inThumbnails && destination.section <= kVideos;
    return plain ? -EXDEV : -EPERM;
}

int PhoneFs::MakeDirectory(const std::string& path) {
    Place place;
    Target target;
    if (Locate(path, &place) != 0) return -EPERM;
    if (place.level != Place::Entry || FindEntry(place, &target, nullptr) == 0) return -EEXIST;
    return -EPERM;  // the phone's folders are fixed
}

int PhoneFs::ChangeOwnerOrMode(const std::string& path) {
    Place place;
    if (int error = Locate(path, &place)) return error;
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
    meta_[target.Key()].mtime = mtime;
    return 0;
}

std::vector<std::string> PhoneFs::UnsentFiles() {
    std::vector<std::shared_ptr<OpenFile>> open;
    {
        std::lock_guard<std::mutex> held(mutex_);
        for (const auto& [key, file] : files_) {
            if (file->opens > 0) open.push_back(file);
        }
    }
    std::vector<std::string> names;
    for (const auto& file : open) {
        std::lock_guard<std::mutex> content(file->mutex);
        if (!file->dirty || file->unlinked) continue;
        const Target& target = file->target;
        names.push_back(target.folder + "/" + target.phoneName + target.localName);
    }
    return names;
}
