// Local files as the downloads write them and the uploads read them; no Qt, any thread.
//
// A download's file is written aside and renamed over its target only when whole. The file
// aside is created exclusively (O_CREAT | O_EXCL, mode 0666 less the umask, as any new file) in
// the target's folder under a hidden name with a random part, ".zorvak%2D" and eight letters or
// digits: "%2D" is an escape the local-name rule never writes ('-' needs none), so no phone
// name is ever stored under it and a restore leaves a stray one alone. Nothing but the target
// is ever replaced or removed, whatever the folder holds.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// True for the hidden name under which a PendingFile keeps a file until it is whole: a file
// that is no part of what the user keeps in the folder.
bool IsPendingFileName(std::string_view fileName);

// One download's local file. Create makes the file aside before anything is fetched, so a
// folder that cannot take the file costs no transfer; Commit writes the bytes and renames.
// The destructor removes the file aside unless Commit succeeded. Not copyable; one thread at a
// time.
class PendingFile {
  public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Prepares target. False with *why ("cannot write PATH: REASON") when the target is a
    // folder, is a file this user may not write (a read-only target is left as it is, as cp
    // leaves it), or the folder does not take a new file; nothing on disk changed then.
    bool Create(const std::filesystem::path& target, std::string* why);

    bool IsOpen() const { return m_fd >= 0; }

    // Writes bytes, flushes them to the disk and renames the file over the target. False with
    // *why on any failure: the file aside is gone and the target is as it was.
    bool Commit(std::span<const uint8_t> bytes, std::string* why);

  private:
    void Discard();

    int m_fd = -1;
    std::filesystem::path m_target;
    std::filesystem::path m_aside;
};

// The files a batch of downloads has written. In a folder that does not tell case apart (a
// memory card's FAT), "A.MID" and "a.mid" are one file: the second name would replace the
// first file of the same batch, which is refused instead. Not thread-safe.
class BatchFiles {
  public:
    // Notes the file now at path (nothing when there is none).
    void Wrote(const std::filesystem::path& path);
    // Whether path leads to a file this batch has written, under whatever name.
    bool Holds(const std::filesystem::path& path) const;

  private:
    std::set<std::pair<dev_t, ino_t>> m_files;
};

// Writes bytes to target through a PendingFile: whole or not at all.
bool WriteFileWhole(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                    std::string* why);

enum class ReadFailure {
    None,
    Folder,      // the path names a folder
    Unreadable,  // missing, not permitted, or a read error (error says which)
    TooLarge,    // more than the caller's limit
};

struct LocalRead {
    std::vector<uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    int error = 0;  // errno for Unreadable

    bool ok() const { return failure == ReadFailure::None; }
};

// The whole of a local file of at most maxBytes. A regular file is measured before it is read
// (a file too large is not read); anything else that reads (a pipe, a device) is read up to
// maxBytes + 1. Opening never waits for a writer of a named pipe.
LocalRead ReadLocalFile(const std::filesystem::path& path, uint64_t maxBytes);
// The same from an open descriptor (stdin), which stays open.
LocalRead ReadLocalStream(int fd, uint64_t maxBytes);

// "NAME is a folder", "cannot read NAME: REASON", "NAME is too large for the phone".
std::string DescribeReadFailure(const LocalRead& read, const std::string& shownName);

}  // namespace platform
