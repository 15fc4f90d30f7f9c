/*
 * Writes a download's bytes whole or not at all, and reads local files under a size bound, using
 * POSIX calls directly. PendingFile::Create checks the target and claims an exclusively created
 * hidden file in the target's folder. Commit writes that file, fsyncs and closes it, then renames
 * it over the target. Discard, run by the destructor and by move-assignment, closes and unlinks
 * anything not committed. BatchFiles remembers written files by device and inode. ReadLocalFile
 * opens without blocking and hands the descriptor to ReadLocalStream, whose LocalRead result
 * DescribeReadFailure turns into a message.
 */
#include "platform/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr const char kAsidePrefix[] = ".zorvak%2D";
// Eight draws from 62 symbols give 62^8, about 2.2e14 names, so two writers picking the same name
// at once is rare.
constexpr int kRandomLetters = 8;
// Another process making names in the same folder at the same moment is the only clash; a few
// tries are plenty, and a folder that keeps answering EEXIST is not one to loop on.
constexpr int kNameTries = 32;

std::string RandomLetters(std::random_device& source) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // sizeof kLetters counts the terminating NUL, so the highest index that is a letter or digit
    // is sizeof - 2 = 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (int i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(source)];
    return letters;
}

std::string CannotWrite(const fs::path& target, const std::string& reason) {
    return "cannot write " + target.string() + ": " + reason;
}

// Why target cannot be replaced, or "" when it can (or is not there).
std::string TargetProblem(const fs::path& target) {
    struct stat info;
    // A target that lstat cannot see, such as one not yet there, raises no objection here.
    if (::lstat(target.c_str(), &info) != 0) return "";
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    // AT_EACCESS checks with the effective ids, and only EACCES counts, so any other error falls
    // through to the open or rename that follows and is reported there.
    if (S_ISREG(info.st_mode) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
        errno == EACCES) {
        return "the file there is read-only; it was left as it is";
    }
    return "";
}

// Loops because write may take fewer bytes than asked; EINTR is retried, and a zero return counts
// as failure so the loop cannot spin.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool IsPendingFileName(std::string_view fileName) {
    // rfind at position 0 only tests the prefix: true when the name starts with the hidden prefix.
    return fileName.rfind(kAsidePrefix, 0) == 0;
}

PendingFile::~PendingFile() {
    Discard();
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : m_fd(other.m_fd), m_target(std::move(other.m_target)), m_aside(std::move(other.m_aside)) {
    // With -1 the moved-from object's destructor leaves the file aside alone, since this object
    // now owns it.
    other.m_fd = -1;
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        // A file this object still had aside is removed before the other's is taken over.
        Discard();
        m_fd = other.m_fd;
        m_target = std::move(other.m_target);
        m_aside = std::move(other.m_aside);
        other.m_fd = -1;
    }
    return *this;
}

void PendingFile::Discard() {
    // Commit sets m_fd to -1 on every path, so a committed target is never unlinked here.
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(m_aside.c_str());
    m_fd = -1;
}

bool PendingFile::Create(const fs::path& target, std::string* why) {
    // Calling Create again abandons a previous file aside instead of leaving it behind.
    Discard();
    std::string problem = TargetProblem(target);
    if (!problem.empty()) {
        *why = CannotWrite(target, problem);
        return false;
    }
    fs::path folder = target.parent_path();
    std::random_device source;
    for (int i = 0; i < kNameTries; ++i) {
        fs::path aside = folder / (kAsidePrefix + RandomLetters(source));
        // O_EXCL makes the name this object's alone and fails even when a symlink stands there;
        // O_CLOEXEC keeps the descriptor from child processes; 0666 is narrowed by the umask.
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_target = target;
            m_aside = std::move(aside);
            return true;
        }
        // Only a name clash earns another name; any other errno ends the tries and is the one
        // reported.
        if (errno != EEXIST) break;
    }
    *why = CannotWrite(target, std::strerror(errno));
    return false;
}

bool PendingFile::Commit(std::span<const uint8_t> bytes, std::string* why) {
    if (m_fd < 0) {
        *why = CannotWrite(m_target, "the file was not prepared");
        return false;
    }
    // A rename over an old file that reaches the disk before the new bytes would leave an
    // empty file after a crash: the bytes go down first.
    bool written = WriteAll(m_fd, bytes) && ::fsync(m_fd) == 0;
    // errno is saved at once because close may change it; the first failing step's error is the
    // one reported.
    int error = errno;
    bool closed = ::close(m_fd) == 0;
    if (written && !closed) error = errno;
    m_fd = -1;
    // A rename within one folder replaces the target in one step, so a reader sees the old file or
    // the new one.
    if (written && closed && ::rename(m_aside.c_str(), m_target.c_str()) == 0) return true;
    if (written && closed) error = errno;
    ::unlink(m_aside.c_str());
    *why = CannotWrite(m_target, std::strerror(error));
    return false;
}

void BatchFiles::Wrote(const fs::path& path) {
    struct stat info;
    // Keyed by device and inode, two names reaching one file compare equal; a path stat cannot see
    // is not recorded.
    if (::stat(path.c_str(), &info) == 0) m_files.insert({info.st_dev, info.st_ino});
}

bool BatchFiles::Holds(const fs::path& path) const {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && m_files.count({info.st_dev, info.st_ino}) > 0;
}

bool WriteFileWhole(const fs::path& target, std::span<const uint8_t> bytes, std::string* why) {
    PendingFile file;
    // Commit runs only after Create succeeds, and if it never runs the destructor removes the file
    // aside.
    return file.Create(target, why) && file.Commit(bytes, why);
}

LocalRead ReadLocalStream(int fd, uint64_t maxBytes) {
    LocalRead read;
    struct stat info;
    // When fstat fails the type is unknown, and the descriptor is read as a stream under the same
    // bound.
    bool known = ::fstat(fd, &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        read.failure = ReadFailure::Folder;
        return read;
    }
    bool regular = known && S_ISREG(info.st_mode);
    if (regular && static_cast<uint64_t>(info.st_size) > maxBytes) {
        read.failure = ReadFailure::TooLarge;
        return read;
    }
    if (regular) read.bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read.failure = ReadFailure::Unreadable;
            read.error = errno;
            // A failed read returns no partial bytes, only the failure and its errno.
            read.bytes.clear();
            return read;
        }
        if (n == 0) return read;
        // Example: with maxBytes 100 and 96 bytes held, a 5-byte chunk makes 101, so the read
        // fails as TooLarge and what was read is dropped.
        if (read.bytes.size() + static_cast<uint64_t>(n) > maxBytes) {
            read.failure = ReadFailure::TooLarge;
            read.bytes.clear();
            return read;
        }
        read.bytes.insert(read.bytes.end(), chunk, chunk + n);
    }
}

LocalRead ReadLocalFile(const fs::path& path, uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        LocalRead read;
        read.error = errno;
        // EISDIR is mapped to Folder; a folder that opens anyway is caught by the fstat in
        // ReadLocalStream.
        read.failure = read.error == EISDIR ? ReadFailure::Folder : ReadFailure::Unreadable;
        return read;
    }
    // Only the open must not wait for a pipe's writer; the reads may.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    LocalRead read = ReadLocalStream(fd, maxBytes);
    ::close(fd);
    return read;
}

std::string DescribeReadFailure(const LocalRead& read, const std::string& shownName) {
    switch (read.failure) {
        case ReadFailure::None:
            return "";
        case ReadFailure::Folder:
            return shownName + " is a folder";
        case ReadFailure::TooLarge:
            return shownName + " is too large for the phone";
        case ReadFailure::Unreadable:
            break;
    }
    // Unreadable reaches here; the errno text is added only when one was recorded.
    return "cannot read " + shownName +
           (read.error != 0 ? ": " + std::string(std::strerror(read.error)) : "");
}

}  // namespace platform
