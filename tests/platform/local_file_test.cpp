// A download's local file: only the target is ever written, whole or not at all; and a whole
// local file read with the reason it could not be.
#include "platform/local_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "link/local_names.h"

namespace {
namespace fs = std::filesystem;
using platform::PendingFile;

// The user and group id that InChild switches to when the tests run as root.
constexpr uid_t kNobody = 65534;

// A fresh mkdtemp folder that anyone may enter and write. The destructor gives the owner full
// rights again before removing it, because a case may leave it read-only, which would block
// remove_all.
class Folder {
  public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "zorvak-local-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        // A child dropped to nobody must reach it.
        fs::permissions(path_, fs::perms::all);
    }
    ~Folder() {
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void Put(const fs::path& path, const std::string& bytes) {
    // Writes the bytes exactly, replacing any file at that path.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every entry of the folder with its bytes; a folder shows as "<folder>".
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> contents;
    // Lists only the top level; a folder's contents are not read.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        contents[entry.path().filename().string()] =
            entry.is_directory() ? "<folder>" : Get(entry.path());
    }
    return contents;
}

// A view over the string's bytes, valid only as long as the string lives.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Exit codes of the child. InChild uses 9 for a failed setup, so it cannot be mistaken for any of
// these.
enum Ended { kWritten = 0, kCreateFailed = 1, kCommitFailed = 2 };

// Runs the write in a child, as a user that permissions bind (root is not bound by a read-only
// file or folder) and with the child's own file size limit.
int InChild(const fs::path& dir, const std::function<int()>& write, rlim_t sizeLimit) {
    pid_t child = ::fork();
    if (child == 0) {
        // As root, ownership moves to nobody for every entry and for the folder itself. setgid
        // runs before setuid because the process could no longer change its group once it had
        // given up root.
        if (::geteuid() == 0) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
                if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) ::_exit(9);
            }
            if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 ||
                ::setuid(kNobody) != 0) {
                ::_exit(9);
            }
        }
        // Past the limit a write fails with EFBIG instead of killing the writer.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {sizeLimit, sizeLimit};
        // Soft and hard limits are both set; RLIM_INFINITY leaves the limit unchanged.
        if (sizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(9);
        ::_exit(write());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal reports -1, which matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Turns the two steps into Ended codes; the reason text is discarded because only the outcome and
// the folder contents are checked.
int CreateAndCommit(const fs::path& target, const std::string& bytes) {
    PendingFile file;
    std::string why;
    if (!file.Create(target, &why)) return kCreateFailed;
    return file.Commit(Bytes(bytes), &why) ? kWritten : kCommitFailed;
}

TEST(PendingFile, OnlyTheTargetIsEverWrittenAndOnlyWhole) {
    const std::string kNew = "new bytes of the phone's file";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> setUp;
        rlim_t sizeLimit;
        int ended;
        std::map<std::string, std::string> after;
    } cases[] = {
        {"a new file", [](const fs::path&) {}, RLIM_INFINITY, kWritten, {{"a.mid", kNew}}},
        {"an existing target is replaced",
         [](const fs::path& d) { Put(d / "a.mid", "old"); },
         RLIM_INFINITY,
         kWritten,
         {{"a.mid", kNew}}},
        {"a user's a.mid.part is left alone",
         [](const fs::path& d) { Put(d / "a.mid.part", "mine"); },
         RLIM_INFINITY,
         kWritten,
         {{"a.mid", kNew}, {"a.mid.part", "mine"}}},
        {"files named like the file aside are left alone",
         [](const fs::path& d) {
             Put(d / ".zorvak-abcdefgh", "one");
             Put(d / ".zorvak%2Dabcdefgh", "two");
         },
         RLIM_INFINITY,
         kWritten,
         {{"a.mid", kNew}, {".zorvak-abcdefgh", "one"}, {".zorvak%2Dabcdefgh", "two"}}},
        {"names that differ in case are other files",
         [](const fs::path& d) { Put(d / "A.MID", "upper"); },
         RLIM_INFINITY,
         kWritten,
         {{"a.mid", kNew}, {"A.MID", "upper"}}},
        {"a read-only target is left as it is",
         [](const fs::path& d) {
             Put(d / "a.mid", "kept");
             fs::permissions(d / "a.mid", fs::perms::owner_read | fs::perms::group_read);
         },
         RLIM_INFINITY,
         kCreateFailed,
         {{"a.mid", "kept"}}},
        {"a read-only folder takes nothing",
         [](const fs::path& d) {
             Put(d / "other", "x");
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         },
         RLIM_INFINITY,
         kCreateFailed,
         {{"other", "x"}}},
        {"a folder under the target's name stays",
         [](const fs::path& d) { fs::create_directory(d / "a.mid"); },
         RLIM_INFINITY,
         kCreateFailed,
         {{"a.mid", "<folder>"}}},
        {"a failure mid-write leaves the old file and nothing else",
         [](const fs::path& d) { Put(d / "a.mid", "old"); },
         8,
         kCommitFailed,
         {{"a.mid", "old"}}},
    };
    for (const Case& c : cases) {
        Folder folder;
        c.setUp(folder.path());
        int ended = InChild(
            folder.path(), [&] { return CreateAndCommit(folder.path() / "a.mid", kNew); },
            c.sizeLimit);
        // A case may have made the folder read-only, so the owner's rights come back before
        // Contents lists it and before Folder removes it.
        fs::permissions(folder.path(), fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(ended, c.ended) << c.what;
        EXPECT_EQ(Contents(folder.path()), c.after) << c.what;
    }
}

TEST(PendingFile, TheFileAsideIsHiddenAndNoPhoneNameIsStoredUnderIt) {
    Folder folder;
    Put(folder.path() / "a.mid", "old");
    PendingFile file;
    std::string why;
    ASSERT_TRUE(file.Create(folder.path() / "a.mid", &why)) << why;
    std::map<std::string, std::string> during = Contents(folder.path());
    // While a write is pending the only extra entry is the aside file. It starts with a dot and
    // maps to no phone name, and the target keeps its old bytes until Commit.
    ASSERT_EQ(during.size(), 2u);
    during.erase("a.mid");
    const std::string aside = during.begin()->first;
    EXPECT_EQ(aside[0], '.') << aside;
    EXPECT_FALSE(PhoneNameFromLocal(aside).has_value()) << aside;
    EXPECT_EQ(Get(folder.path() / "a.mid"), "old");
}

// Destroying a PendingFile without Commit removes its aside file.
TEST(PendingFile, DroppedBeforeCommitLeavesNothing) {
    Folder folder;
    {
        PendingFile file;
        std::string why;
        ASSERT_TRUE(file.Create(folder.path() / "a.mid", &why)) << why;
    }
    EXPECT_TRUE(Contents(folder.path()).empty());
}

TEST(PendingFile, ANewFileHasTheModeOfAnyNewFile) {
    Folder folder;
    // With a mask of 027 a new file gets 0666 & ~027 = 0640. The mask is restored before the
    // checks, so a failing check does not leave it set.
    mode_t mask = ::umask(027);
    std::string why;
    bool written = platform::WriteFileWhole(folder.path() / "a.mid", Bytes("x"), &why);
    ::umask(mask);
    ASSERT_TRUE(written) << why;
    struct stat info;
    ASSERT_EQ(::stat((folder.path() / "a.mid").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(BatchFiles, AFileWrittenEarlierIsKnownUnderAnyNameThatLeadsToIt) {
    Folder folder;
    platform::BatchFiles written;
    std::string why;
    ASSERT_TRUE(platform::WriteFileWhole(folder.path() / "A.MID", Bytes("first"), &why));
    written.Wrote(folder.path() / "A.MID");
    // A folder that does not tell case apart gives "a.mid" the same file; a link stands for it.
    fs::create_symlink("A.MID", folder.path() / "a.mid");
    Put(folder.path() / "b.mid", "other");
    EXPECT_TRUE(written.Holds(folder.path() / "A.MID"));
    EXPECT_TRUE(written.Holds(folder.path() / "a.mid"));
    // b.mid exists but was not written in this batch, and missing.mid does not exist at all.
    EXPECT_FALSE(written.Holds(folder.path() / "b.mid"));
    EXPECT_FALSE(written.Holds(folder.path() / "missing.mid"));
}

TEST(ReadLocalFile, TheWholeFileOrWhyNot) {
    Folder folder;
    const fs::path dir = folder.path();
    Put(dir / "tune.mid", "four");
    Put(dir / "empty.mid", "");
    fs::create_directory(dir / "Songs");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        uint64_t limit;
        platform::ReadFailure failure;
        std::string bytes;
        std::string message;
    } cases[] = {
        {dir / "tune.mid", 4, platform::ReadFailure::None, "four", ""},
        {dir / "empty.mid", 4, platform::ReadFailure::None, "", ""},
        {dir / "tune.mid", 3, platform::ReadFailure::TooLarge, "", "F is too large for the phone"},
        {dir / "Songs", 4, platform::ReadFailure::Folder, "", "F is a folder"},
        {dir / "missing", 4, platform::ReadFailure::Unreadable, "",
         "cannot read F: No such file or directory"},
        // A named pipe nobody writes to reads as empty instead of waiting for a writer.
        {dir / "pipe", 4, platform::ReadFailure::None, "", ""},
    };
    for (const Case& c : cases) {
        platform::LocalRead read = platform::ReadLocalFile(c.path, c.limit);
        EXPECT_EQ(read.failure, c.failure) << c.path;
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.bytes) << c.path;
        EXPECT_EQ(platform::DescribeReadFailure(read, "F"), c.message) << c.path;
    }
}

TEST(ReadLocalStream, AStreamLongerThanTheLimitIsTooLarge) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The write end is closed before the read, so the read reaches end of stream. Five bytes
    // against a limit of 4 make the result TooLarge and drop every byte.
    ASSERT_EQ(::write(ends[1], "12345", 5), 5);
    ::close(ends[1]);
    platform::LocalRead read = platform::ReadLocalStream(ends[0], 4);
    ::close(ends[0]);
    EXPECT_EQ(read.failure, platform::ReadFailure::TooLarge);
    EXPECT_TRUE(read.bytes.empty());
}

}  // namespace
