// The phone as a tree of folders and files, without FUSE types: the FUSE glue (fuse_ops.h) calls
// these with paths and handles, and tests call them directly against an in-memory phone.
//
//   /Audios, /Images, /Videos   the phone's folders; Images and Videos hold a hidden read-only
//                               .thumbnails/ with the phone's "Thumbnails/<name>.jpg" files
//   /Java                       "NN Name.jar" and "NN Name.jad" per installed application; a
//                               JAR written in installs into the lowest free slot, removing a
//                               .jar removes the application, removing a .jad only that file
//   /Custom                     the 18 replaceable tones under their names in the window; they
//                               are replaced by writing and never removed or added
//
// The phone lists neither thumbnails nor tones, and holds only some of them: a picture uploaded
// from elsewhere has no thumbnail, and a phone may lack tones. A copy of the whole tree must not
// meet a name that vanishes when read, so .thumbnails/ and Custom/ list only what the phone
// answered for: their listing downloads each candidate not yet answered for (kept as the copy a
// read then serves, since copying is what such a listing is for), for as long as the folder's
// listing. Every candidate name stays reachable by name, so a tone can be replaced by writing
// it; a thumbnail the phone said it lacks is not found.
//
// A rename within a folder uploads the file under the new name (replacing a phone file of that
// name) and then deletes the old one, so write-then-rename saves (sed -i, editors, rsync) work
// and leave no temporary behind. Across folders it is EXDEV, which makes mv copy and delete
// (into Custom or Java that is replacing a tone or installing); tones, thumbnails and Java
// entries are never renamed (EPERM).
//
// A tone is written only with a sound of its own type, and a JAR only when it is a ZIP archive:
// anything else fails the flush with EINVAL, sending nothing (MountSettings::force lets a tone of
// another type through).
//
// Listings are kept for MountSettings::listingLifetime and dropped after every change made
// here. A file is downloaded whole when first opened and served from that copy; sizes are 0
// until then (the listing carries none). Writes go to a buffer that is uploaded when a
// writing handle is flushed (close) or synced; a failed upload is that call's error. Changes
// the phone did not take are dropped when the file's last handle closes: the file then shows
// what the phone holds, and a phone file the mount did not create is never deleted for them.
// A phone file whose name is one the mount gives its own folder (".thumbnails") shows as
// "%2Ethumbnails".
//
// Results are 0 or a byte count, or a negative errno. Every function may be called from any
// thread at once. Locks, from the outside in: a folder's refresh lock, then one file's lock,
// then the phone gate; the catalog lock is taken last and only briefly, never while waiting
// for the phone. Calls that need the phone block while another call uses it (the gate) and end
// at once with -EIO after the phone has stopped answering.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "mount/phone_gate.h"

struct MountSettings {
    // How long a listing answers lookups before the folder is listed again. Tools list a folder
    // and then look up each of its names (ls -l, cp -r, rsync, a file manager): those lookups
    // must not each cost a listing, which on a 9600-baud line takes seconds for a large folder.
    // Changes made through the mount refresh at once; this only bounds how late a change made
    // on the phone itself shows.
    std::chrono::milliseconds listingLifetime{10000};
    // The largest file the mount buffers or uploads: more than a phone of this kind holds, and
    // a bound on the memory one file takes here (files are kept whole).
    uint64_t maxFileSize = 64u << 20;
    // Downloaded copies of closed files are kept up to this many bytes in all.
    uint64_t copyBudget = 128u << 20;
    // A tone may be replaced by a sound of another type, or of none the mount knows.
    bool force = false;
    uid_t uid = 0;
    gid_t gid = 0;
    // Where the mount says what went wrong beyond an errno (the phone gone, a cut listing).
    std::function<void(const std::string&)> log;
};

class PhoneFs {
  public:
    PhoneFs(PhoneGate& gate, MountSettings settings);
    ~PhoneFs();
    PhoneFs(const PhoneFs&) = delete;
    PhoneFs& operator=(const PhoneFs&) = delete;

    // handle: the open file's handle when the caller has one (answers without the listing).
    int GetAttributes(const std::string& path, const uint64_t* handle, struct stat* out);
    // The names of a folder, without "." and "..".
    int ReadDirectory(const std::string& path, std::vector<std::string>* names);
    int Access(const std::string& path, int mask);

    // Opens an existing file; flags as open(2). A file opened without O_TRUNC is downloaded
    // first unless a copy is kept.
    int Open(const std::string& path, int flags, uint64_t* handle);
    // Creates a file that exists once its first upload succeeds (opens it when it exists).
    int Create(const std::string& path, int flags, uint64_t* handle);
    int Read(uint64_t handle, char* buffer, size_t size, off_t offset);
    int Write(uint64_t handle, const char* data, size_t size, off_t offset);
    // Uploads what a writing handle changed; -EIO when the phone did not take it whole,
    // -EFBIG (nothing sent) after a write past maxFileSize was refused.
    int Flush(uint64_t handle);
    int Release(uint64_t handle);
    // With a handle, changes the buffer; without, changes the file and uploads it at once.
    int Truncate(const std::string& path, const uint64_t* handle, off_t size);

    int Unlink(const std::string& path);
    int Rename(const std::string& from, const std::string& to);
    int MakeDirectory(const std::string& path);
    int RemoveDirectory(const std::string& path);
    int SetModifiedTime(const std::string& path, time_t mtime);
    // Modes and owners: the phone keeps none, so a change is accepted and has no effect (as
    // vfat's "quiet" does), which lets cp -p and rsync -a copy in; the entry must exist, and
    // thumbnails stay read-only (-EACCES).
    int ChangeOwnerOrMode(const std::string& path);

    // The phone is back after a gap: its listings, names of applications, sizes and the copies
    // of closed files may be out of date, and are dropped. Open files keep their copies.
    void ForgetPhone();

    // The files still open with changes the phone does not hold, as "Folder/name".
    std::vector<std::string> UnsentFiles();

    enum Section { kAudios, kImages, kVideos, kJava, kCustom, kSectionCount };

    // What a name in the tree stands for on the phone.
    enum class Kind { PlainFile, Thumbnail, CustomTone, JavaJar, JavaDescriptor, NewJavaApp };
    struct Target {
        Kind kind = Kind::PlainFile;
        std::string folder;     // the phone folder the requests name
        std::string phoneName;  // the name within it; "" for a JAR not installed yet
        int slot = -1;          // Java entries
        std::string localName;  // a new JAR's own name, whose extension the slot file keeps
        std::string Key() const;
    };

  private:
    struct OpenFile;
    struct Handle {
        std::shared_ptr<OpenFile> file;
        bool writable = false;
        // O_APPEND: the kernel's idea of the end may predate the download, so writes go to
        // the end of the copy whatever offset they come with.
        bool append = false;
    };
    struct View {
        std::vector<std::string> order;
        std::unordered_map<std::string, Target> entries;
        void Add(const std::string& local, Target target);
    };
    struct FolderCache {
        View files, thumbnails;
        // Thumbnails or tones the phone answered for, by Target::Key: whether it holds them.
        std::map<std::string, bool> answered;
        bool valid = false;
        std::chrono::steady_clock::time_point fetched;
    };
    struct Place;
    struct Meta {
        uint64_t size = 0;       // shown: the open copy's while it has changes
        uint64_t phoneSize = 0;  // what the phone holds, as far as a transfer showed
        time_t mtime = 0;
    };

    int Locate(const std::string& path, Place* place);
    int Refresh(Section section);
    // Asks the phone for every thumbnail (or tone) of the section not answered for yet; the
    // names of those it holds.
    int ListAnswered(Section section, std::vector<std::string>* names);
    void NoteAnswer(const Target& target, bool held);
    // The target of a new phone file at place (Audios, Images, Videos).
    int NewPlainTarget(const Place& place, Target* target);
    int RenameInFolder(int section, const Target& from, const Target& to, bool replacing);
    // Uploads bytes as `to`, then deletes `from` (*removed: how that ended). Gate taken here.
    int MoveOnPhone(const Target& from, const Target& to, const std::vector<uint8_t>& bytes,
                    bool replacing, LinkResult* removed);
    // EINVAL (said in the log) for bytes the phone must not get under target.
    int RefuseWrongContent(const OpenFile& file);
    int FindEntry(const Place& place, Target* target, std::shared_ptr<OpenFile>* pending);
    // Drops the folder's listing, and the slot's application name unless keepJavaName.
    void Invalidate(const Target& target, bool keepJavaName = false);
    int BuildJavaView(PhoneGate::Session& session, const std::vector<std::string>& names,
                      View* view);
    int RemoveJavaDescriptor(const std::string& descriptor);
    void FillFile(const Target& target, bool writable, uint64_t size, struct stat* out);
    std::shared_ptr<OpenFile> Acquire(const Target& target);
    void Unacquire(const std::shared_ptr<OpenFile>& file);
    int Download(OpenFile& file);
    int Upload(OpenFile& file);
    int UploadJar(PhoneGate::Session& session, int slot, const std::string& jarName,
                  const std::vector<uint8_t>& bytes);
    int RemoveJavaApp(int slot);
    void NoteSize(const Target& target, uint64_t size, bool touched);
    void NotePhoneHolds(const Target& target, uint64_t size, bool touched);
    // The last handle closed on changes the phone did not take. Catalog lock held.
    void DropChanges(const OpenFile& file);
    uint64_t NewHandle(std::shared_ptr<OpenFile> file, bool writable, bool append = false);
    bool FindHandle(uint64_t id, Handle* handle);
    void KeepCopies();
    void Log(const std::string& text);

    PhoneGate& gate_;
    MountSettings settings_;
    time_t started_;

    std::array<std::mutex, kSectionCount> refreshLocks_;  // one listing of a folder at a time
    std::mutex mutex_;                                    // the catalog: everything below
    std::array<FolderCache, kSectionCount> caches_;
    std::map<int, std::string> javaNames_;  // descriptor name by slot, for the mount's life
    std::map<std::string, Meta> meta_;      // by Target::Key
    std::map<std::string, std::shared_ptr<OpenFile>> files_;  // open files and kept copies
    std::map<std::string, std::shared_ptr<OpenFile>> pending_[kSectionCount];  // by local name
    std::unordered_map<uint64_t, Handle> handles_;
    uint64_t nextHandle_ = 1;
    uint64_t useCounter_ = 0;
};
