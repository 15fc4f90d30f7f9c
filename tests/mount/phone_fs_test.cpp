#include "mount/phone_fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <thread>

#include "memory_phone.h"
#include "mount/reconnect.h"
#include "phone/custom_tones.h"
#include "tests/transfer/jar_builder.h"

namespace {

class PhoneFsTest : public ::testing::Test {
  protected:
    PhoneFsTest() {
        phone.Store("Audios", "Beep.wav", "beep");
        phone.Store("Audios", "a/b.mid", "slash");
        phone.Store("Audios", "../MessageTone/Message1.mid", "tone");
        phone.Store("Images", "Beach.jpg", "picture");
        phone.Store("Images", "Thumbnails/Beach.jpg.jpg", "thumb");
        phone.Store("Java", "00.jad", "MIDlet-Name: Snake\n\n");
        phone.Store("Java", "00.jar", "jar");
        phone.Store("Java", "00.mnf", "mnf");
        phone.Store("Java", "contentInfo", "index");
    }

    // The file's bytes read through the mount, or "<errno N>".
    std::string ReadAll(const std::string& path) {
        uint64_t handle = 0;
        if (int error = fs.Open(path, O_RDONLY, &handle))
            return "<errno " + std::to_string(-error) + ">";
        std::string text;
        char buffer[3];  // small, so reads walk the copy
        int got;
        while ((got = fs.Read(handle, buffer, sizeof buffer, static_cast<off_t>(text.size()))) >
               0) {
            text.append(buffer, got);
        }
        fs.Release(handle);
        return text;
    }

    // Creates or replaces path with text and closes it; the result of the flush (close).
    int WriteAll(const std::string& path, const std::string& text) {
        return WriteAll(path, text, fs);
    }
    static int WriteAll(const std::string& path, const std::string& text, PhoneFs& through) {
        uint64_t handle = 0;
        if (int error = through.Create(path, O_WRONLY | O_CREAT | O_TRUNC, &handle)) return error;
        int written = text.empty() ? 0 : through.Write(handle, text.data(), text.size(), 0);
        int flushed = through.Flush(handle);
        through.Release(handle);
        return written < 0 ? written : flushed;
    }

    std::vector<std::string> List(const std::string& path) {
        std::vector<std::string> names;
        EXPECT_EQ(fs.ReadDirectory(path, &names), 0) << path;
        return names;
    }

    MemoryPhone phone;
    PhoneGate gate{phone};
    PhoneFs fs{gate, MountSettings{}};
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(PhoneFsTest, TheTree) {
    for (const CustomTone& tone : CustomToneTable()) {
        if (!phone.Holds("Audios", tone.phonePath)) phone.Store("Audios", tone.phonePath, "MThd");
    }
    EXPECT_EQ(List("/"), (Names{"Audios", "Images", "Videos", "Java", "Custom"}));
    EXPECT_EQ(List("/Audios"), (Names{"Beep.wav", "a%2Fb.mid"}));
    EXPECT_EQ(List("/Images"), (Names{".thumbnails", "Beach.jpg"}));
    EXPECT_EQ(List("/Images/.thumbnails"), (Names{"Beach.jpg.jpg"}));
    EXPECT_EQ(List("/Videos"), (Names{".thumbnails"}));
    EXPECT_EQ(List("/Java"), (Names{"00 Snake.jad", "00 Snake.jar"}));
    Names custom = List("/Custom");
    ASSERT_EQ(custom.size(), 18u);
    EXPECT_EQ(custom[0], "SMS Tone 1.mid");
    EXPECT_EQ(custom[17], "LowBattery Tone.mid");
}

// A listing cut at its bound (a folder larger than one listing carries, or a phone whose
// listing never ends) is not shown as if it were the whole folder: the folder fails, and the
// next listing asks again.
TEST_F(PhoneFsTest, ACutListingFailsTheFolder) {
    for (int i = 0; i < 5000; ++i) phone.Store("Videos", "v" + std::to_string(10000 + i), "v");
    phone.CutListingsAt(3000);
    Names names;
    EXPECT_EQ(fs.ReadDirectory("/Videos", &names), -EIO);
    EXPECT_EQ(fs.ReadDirectory("/Videos", &names), -EIO);
    phone.CutListingsAt(SIZE_MAX);
    Names videos = List("/Videos");
    ASSERT_EQ(videos.size(), 5001u);  // and .thumbnails
    EXPECT_EQ(ReadAll("/Videos/v12999"), "v");
}

TEST_F(PhoneFsTest, ReadsServeOneDownloadedCopy) {
    struct Case {
        std::string path, content;
    } cases[] = {
        {"/Audios/Beep.wav", "beep"},
        {"/Audios/a%2Fb.mid", "slash"},
        {"/Images/.thumbnails/Beach.jpg.jpg", "thumb"},
        {"/Java/00 Snake.jar", "jar"},
        {"/Custom/SMS Tone 1.mid", "tone"},
    };
    for (const Case& c : cases) {
        struct stat before {
        }, after{};
        ASSERT_EQ(fs.GetAttributes(c.path, nullptr, &before), 0) << c.path;
        EXPECT_EQ(before.st_size, 0) << c.path;  // the listing carries no size
        EXPECT_EQ(ReadAll(c.path), c.content);
        int requests = phone.Requests();
        EXPECT_EQ(ReadAll(c.path), c.content);
        EXPECT_EQ(phone.Requests(), requests) << c.path << " downloaded again";
        ASSERT_EQ(fs.GetAttributes(c.path, nullptr, &after), 0);
        EXPECT_EQ(after.st_size, static_cast<off_t>(c.content.size())) << c.path;
    }
}

TEST_F(PhoneFsTest, WritesUploadOnFlush) {
    struct Case {
        std::string path, folder, phoneName, head;
    } cases[] = {
        {"/Audios/New.mid", "Audios", "New.mid"},
        {"/Audios/Beep.wav", "Audios", "Beep.wav"},
        {"/Images/caf\xC3\xA9.jpg", "Images", "caf\xE9.jpg"},
        {"/Custom/SMS Tone 1.mid", "Audios", "../MessageTone/Message1.mid", "MThd"},
        {"/Java/00 Snake.jad", "Java", "00.jad"},
    };
    for (const Case& c : cases) {
        // A descriptor keeps its application's name, and so its path.
        std::string text = c.head + "MIDlet-Name: Snake\n" + c.path;
        EXPECT_EQ(WriteAll(c.path, text), 0) << c.path;
        EXPECT_EQ(phone.Stored(c.folder, c.phoneName), text);
        EXPECT_EQ(ReadAll(c.path), text);
    }
    EXPECT_FALSE(phone.Holds("Java", "contentInfo"));  // the index is reset after a change
    EXPECT_EQ(List("/Audios"), (Names{"Beep.wav", "New.mid", "a%2Fb.mid"}));
}

TEST_F(PhoneFsTest, WritesAtAnyOffsetAndSharedByTwoWriters) {
    uint64_t first = 0, second = 0;
    ASSERT_EQ(fs.Create("/Audios/Mix.wav", O_WRONLY | O_CREAT, &first), 0);
    ASSERT_EQ(fs.Open("/Audios/Mix.wav", O_WRONLY, &second), 0);
    EXPECT_EQ(fs.Write(first, "xyz", 3, 5), 3);
    EXPECT_EQ(fs.Write(second, "ab", 2, 0), 2);
    EXPECT_EQ(fs.Flush(first), 0);
    EXPECT_EQ(phone.Stored("Audios", "Mix.wav"), std::string("ab\0\0\0xyz", 8));
    EXPECT_EQ(fs.Write(second, "!", 1, 8), 1);
    EXPECT_EQ(fs.Flush(second), 0);
    fs.Release(first);
    fs.Release(second);
    EXPECT_EQ(phone.Stored("Audios", "Mix.wav"), std::string("ab\0\0\0xyz!", 9));

    uint64_t append = 0;  // the kernel may pass an end from before the download
    ASSERT_EQ(fs.Open("/Audios/Beep.wav", O_WRONLY | O_APPEND, &append), 0);
    EXPECT_EQ(fs.Write(append, "!", 1, 0), 1);
    EXPECT_EQ(fs.Flush(append), 0);
    fs.Release(append);
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "beep!");
}

TEST_F(PhoneFsTest, AFailedUploadIsAnErrorOfCloseAndLeavesNoFile) {
    for (LinkResult failure : {LinkResult::Refused, LinkResult::BrokenOff}) {
        // A phone that kept part of a refused file: the mount made that name, and removes it.
        phone.RefuseUploads(failure, failure == LinkResult::Refused);
        EXPECT_EQ(WriteAll("/Audios/Lost.mid", "data"), -EIO);
        EXPECT_FALSE(phone.Holds("Audios", "Lost.mid"));
    }
    phone.RefuseUploads(LinkResult::Ok);
    EXPECT_EQ(WriteAll("/Audios/Empty.mid", ""), -EIO);  // the phone cannot hold an empty file
    EXPECT_FALSE(phone.Holds("Audios", "Empty.mid"));
    struct stat gone {};
    EXPECT_EQ(fs.GetAttributes("/Audios/Empty.mid", nullptr, &gone), -ENOENT);
}

TEST_F(PhoneFsTest, ProperErrors) {
    struct stat st {};
    uint64_t handle = 0;
    const std::string big(16, 'x');
    struct Case {
        const char* what;
        int result, expected;
    } cases[] = {
        {"stat of a missing folder", fs.GetAttributes("/Photos", nullptr, &st), -ENOENT},
        {"stat below a file", fs.GetAttributes("/Audios/Beep.wav/x", nullptr, &st), -ENOENT},
        {"remove a tone", fs.Unlink("/Custom/SMS Tone 1.mid"), -EPERM},
        {"remove a thumbnail", fs.Unlink("/Images/.thumbnails/Beach.jpg.jpg"), -EACCES},
        {"write a thumbnail", fs.Open("/Images/.thumbnails/Beach.jpg.jpg", O_WRONLY, &handle),
         -EACCES},
        {"make a thumbnail", fs.Create("/Images/.thumbnails/x.jpg", O_WRONLY, &handle), -EACCES},
        {"add a tone", fs.Create("/Custom/New.mid", O_WRONLY, &handle), -EPERM},
        {"non-JAR into Java", fs.Create("/Java/notes.txt", O_WRONLY, &handle), -EPERM},
        {"name beyond Latin-1", fs.Create("/Audios/\xE6\x97\xA5.mp3", O_WRONLY, &handle), -EINVAL},
        {"name shown otherwise", fs.Create("/Audios/%41.mp3", O_WRONLY, &handle), -EINVAL},
        {"name too long", fs.Create("/Audios/" + std::string(240, 'n'), O_WRONLY, &handle),
         -ENAMETOOLONG},
        {"remove a missing file", fs.Unlink("/Audios/None.wav"), -ENOENT},
        {"make a folder", fs.MakeDirectory("/Audios/Sub"), -EPERM},
        {"make an existing folder", fs.MakeDirectory("/Audios"), -EEXIST},
        {"remove a folder", fs.RemoveDirectory("/Audios"), -EPERM},
        {"remove a file as a folder", fs.RemoveDirectory("/Audios/Beep.wav"), -ENOTDIR},
        {"move a file to another folder", fs.Rename("/Audios/Beep.wav", "/Images/Bell.wav"),
         -EXDEV},
        {"rename an application", fs.Rename("/Java/00 Snake.jar", "/Java/x.jar"), -EPERM},
        {"rename a folder", fs.Rename("/Audios", "/Sounds"), -EPERM},
        {"mode or owner, kept by no phone", fs.ChangeOwnerOrMode("/Audios/Beep.wav"), 0},
        {"mode of a thumbnail", fs.ChangeOwnerOrMode("/Images/.thumbnails/Beach.jpg.jpg"), -EACCES},
        {"mode of a missing file", fs.ChangeOwnerOrMode("/Audios/None.wav"), -ENOENT},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

    MountSettings small;
    small.maxFileSize = 8;
    PhoneFs bounded(gate, small);
    ASSERT_EQ(bounded.Create("/Audios/Big.wav", O_WRONLY, &handle), 0);
    EXPECT_EQ(bounded.Write(handle, big.data(), big.size(), 0), -EFBIG);
    EXPECT_EQ(bounded.Truncate("", &handle, 9), -EFBIG);
    bounded.Release(handle);
    EXPECT_FALSE(phone.Holds("Audios", "Big.wav"));
}

TEST_F(PhoneFsTest, JarsInstallIntoTheLowestFreeSlotAndRemoveAsAWhole) {
    char jarPath[] = "/tmp/zorvak-mount-test-XXXXXX";
    int fd = mkstemp(jarPath);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(WriteJarWithManifest(jarPath, "MIDlet-Name: Racer\nMIDlet-Version: 1.0\n"));
    std::ifstream in(jarPath, std::ios::binary);
    std::string jar((std::istreambuf_iterator<char>(in)), {});
    unlink(jarPath);

    EXPECT_EQ(WriteAll("/Java/Racer.jar", jar), 0);
    EXPECT_EQ(phone.Stored("Java", "01.jar"), jar);
    EXPECT_TRUE(phone.Holds("Java", "01.jad"));
    EXPECT_TRUE(phone.Holds("Java", "01.mnf"));
    EXPECT_FALSE(phone.Holds("Java", "contentInfo"));
    EXPECT_EQ(List("/Java"),
              (Names{"00 Snake.jad", "00 Snake.jar", "01 Racer.jad", "01 Racer.jar"}));

    // rm of both names, descriptor first as a glob sorts them: the descriptor alone, then the rest.
    EXPECT_EQ(fs.Unlink("/Java/01 Racer.jad"), 0);
    EXPECT_EQ(fs.Unlink("/Java/01 Racer.jar"), 0);
    for (const char* file : {"01.jar", "01.jad", "01.mnf"}) EXPECT_FALSE(phone.Holds("Java", file));
    EXPECT_EQ(fs.Unlink("/Java/00 Snake.jar"), 0);
    EXPECT_EQ(List("/Java"), Names{});
}

// A Java listing is all its applications' names or an error that says which was not read.
TEST_F(PhoneFsTest, AJavaListingWithADescriptorLeftUnansweredFails) {
    phone.Store("Java", "01.jad", "MIDlet-Name: Chess\n\n");
    phone.FailDownloadOnce("Java", "01.jad", LinkResult::NoReply);
    std::vector<std::string> said;
    MountSettings settings;
    settings.log = [&](const std::string& text) { said.push_back(text); };
    PhoneFs javaFs{gate, settings};
    std::vector<std::string> names;
    EXPECT_EQ(javaFs.ReadDirectory("/Java", &names), -EIO);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("slot 01"), std::string::npos) << said[0];
}

// A descriptor the phone refused shows its slot alone, and its name is asked for again.
TEST_F(PhoneFsTest, ARefusedDescriptorIsReadAgainNextListing) {
    phone.FailDownloadOnce("Java", "00.jad", LinkResult::Refused);
    MountSettings settings;
    settings.listingLifetime = std::chrono::milliseconds(0);
    PhoneFs javaFs{gate, settings};
    std::vector<std::string> names;
    ASSERT_EQ(javaFs.ReadDirectory("/Java", &names), 0);
    EXPECT_EQ(names, (Names{"00.jad", "00.jar"}));
    names.clear();
    ASSERT_EQ(javaFs.ReadDirectory("/Java", &names), 0);
    EXPECT_EQ(names, (Names{"00 Snake.jad", "00 Snake.jar"}));
}

TEST_F(PhoneFsTest, AGonePhoneFailsEveryCallAtOnceAndTheRootStillAnswers) {
    phone.StopAnswering();
    EXPECT_EQ(ReadAll("/Audios/Beep.wav"), "<errno 5>");
    int requests = phone.Requests();
    std::vector<std::string> names;
    struct stat st {};
    EXPECT_EQ(fs.ReadDirectory("/Images", &names), -EIO);
    EXPECT_EQ(fs.GetAttributes("/Java/00 Snake.jar", nullptr, &st), -EIO);
    EXPECT_EQ(fs.Unlink("/Audios/Beep.wav"), -EIO);
    EXPECT_EQ(WriteAll("/Custom/SMS Tone 2.mid", "MThd"), -EIO);
    EXPECT_EQ(phone.Requests(), requests);  // nobody waited on the phone again
    EXPECT_EQ(phone.LettingsGo(), 1);       // the port is free for the next mount at once
    EXPECT_EQ(List("/"), (Names{"Audios", "Images", "Videos", "Java", "Custom"}));
    EXPECT_EQ(fs.GetAttributes("/Custom", nullptr, &st), 0);
    // Until the phone is back.
    phone.AnswerAgain();
    gate.Reopen();
    EXPECT_EQ(ReadAll("/Audios/Beep.wav"), "beep");
}

// A download in progress holds the phone; the root and the folders' own entries do not wait.
TEST_F(PhoneFsTest, ASlowDownloadDoesNotHoldTheRoot) {
    phone.HoldDownloads();
    std::string content;
    std::thread reader([&] { content = ReadAll("/Audios/Beep.wav"); });
    ASSERT_TRUE(phone.WaitForHeldDownload());
    EXPECT_EQ(List("/"), (Names{"Audios", "Images", "Videos", "Java", "Custom"}));
    struct stat st {};
    EXPECT_EQ(fs.GetAttributes("/Images/.thumbnails", nullptr, &st), 0);
    EXPECT_EQ(fs.GetAttributes("/Custom", nullptr, &st), 0);
    phone.ReleaseDownloads();
    reader.join();
    EXPECT_EQ(content, "beep");
}

// The link's keep-alive found the phone silent: the next call asks nothing and frees the port.
TEST_F(PhoneFsTest, APhoneFoundSilentElsewhereIsLetGoByTheNextCall) {
    gate.NoteStopped(LinkResult::NoReply);
    std::vector<std::string> names;
    EXPECT_EQ(fs.ReadDirectory("/Audios", &names), -EIO);
    EXPECT_EQ(ReadAll("/Custom/SMS Tone 1.mid"), "<errno 5>");
    EXPECT_EQ(phone.Requests(), 0);
    EXPECT_EQ(phone.LettingsGo(), 1);
    gate.LetGoNow();  // already let go: not twice
    EXPECT_EQ(phone.LettingsGo(), 1);
    gate.Reopen();
    EXPECT_EQ(List("/Audios"), (Names{"Beep.wav", "a%2Fb.mid"}));
}

namespace {

// The lines a reconnector logs, and a way to wait for one.
class Said {
  public:
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> held(mutex_);
        lines_.push_back(line);
        changed_.notify_all();
    }
    // Waits until count lines containing text were said.
    void WaitFor(const std::string& text, int count = 1) {
        std::unique_lock<std::mutex> held(mutex_);
        changed_.wait(held, [&] { return Count(text) >= count; });
    }

  private:
    int Count(const std::string& text) const {
        return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

constexpr const char* kImei = "490154203237518";

}  // namespace

// A phone that leaves and comes back, three times: every call fails at once while it is gone,
// and once it is back the mount shows what it holds now, not what was listed or copied before.
TEST_F(PhoneFsTest, APhoneThatComesBackIsUsedAgainWithWhatItHoldsNow) {
    Said said;
    std::atomic<bool> inRange{true};
    PhoneReturn back;
    back.connect = [&]() -> std::string {
        if (!inRange) return "";
        phone.AnswerAgain();
        return kImei;
    };
    back.disconnect = [] {};
    back.forget = [this] { fs.ForgetPhone(); };
    back.log = [&said](const std::string& line) { said.Add(line); };
    Reconnector reconnector(gate, kImei, back, std::chrono::milliseconds(1));

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        std::string text = "beep " + std::to_string(round);
        EXPECT_EQ(ReadAll("/Audios/Beep.wav"), round == 1 ? "beep" : text);
        ASSERT_EQ(List("/Audios").size(), static_cast<size_t>(1 + round));
        inRange = false;
        phone.StopAnswering();
        EXPECT_EQ(ReadAll("/Audios/a%2Fb.mid"), "<errno 5>");
        int requests = phone.Requests();
        std::vector<std::string> names;
        EXPECT_EQ(fs.ReadDirectory("/Images", &names), -EIO);
        EXPECT_EQ(phone.Requests(), requests);
        // Changed on the phone while away.
        phone.Store("Audios", "Beep.wav", "beep " + std::to_string(round + 1));
        phone.Store("Audios", "New " + std::to_string(round) + ".mid", "new");
        inRange = true;
        said.WaitFor("the phone answers again", round);
        EXPECT_EQ(ReadAll("/Audios/Beep.wav"), "beep " + std::to_string(round + 1));
        EXPECT_EQ(List("/Audios").size(), static_cast<size_t>(2 + round));
    }
}

// Another phone on the same port is not the mounted one: it is refused and let go, and calls
// keep failing.
TEST_F(PhoneFsTest, AnotherPhoneThatAnswersIsRefused) {
    Said said;
    std::atomic<int> disconnects{0};
    PhoneReturn other;
    other.connect = [] { return std::string("351756051523999"); };
    other.disconnect = [&disconnects] { ++disconnects; };
    other.forget = [] { FAIL() << "nothing is forgotten for another phone"; };
    other.log = [&said](const std::string& line) { said.Add(line); };
    phone.StopAnswering();
    EXPECT_EQ(ReadAll("/Audios/Beep.wav"), "<errno 5>");
    {
        Reconnector reconnector(gate, kImei, other, std::chrono::milliseconds(1));
        said.WaitFor("another phone (IMEI 351756051523999) answers");
        while (disconnects < 2) std::this_thread::yield();  // tried again, still refused
    }
    int requests = phone.Requests();
    std::vector<std::string> names;
    EXPECT_TRUE(gate.Gone());
    EXPECT_EQ(fs.ReadDirectory("/Audios", &names), -EIO);
    EXPECT_EQ(phone.Requests(), requests);
}

// An upload over a name the phone held, refused or broken off: the phone's file stays, and
// the mount shows it again (content and size) once the writer has closed.
TEST(PhoneFsRefusalTest, AFailedOverwriteKeepsThePhonesFile) {
    for (bool brokenOff : {false, true}) {
        MemoryPhone phone;
        phone.Store("Audios", "Keep.mid", "original");
        PhoneGate gate{phone};
        PhoneFs fs{gate, MountSettings{}};
        uint64_t handle = 0;
        char buffer[16];
        ASSERT_EQ(fs.Open("/Audios/Keep.mid", O_RDONLY, &handle), 0);
        ASSERT_EQ(fs.Read(handle, buffer, sizeof buffer, 0), 8);
        fs.Release(handle);
        if (brokenOff) {
            phone.RefuseUploads(LinkResult::BrokenOff);
        } else {
            phone.RefuseOverwrites();
        }

        const std::string text = "a longer replacement";
        ASSERT_EQ(fs.Create("/Audios/Keep.mid", O_WRONLY | O_CREAT | O_TRUNC, &handle), 0);
        EXPECT_EQ(fs.Write(handle, text.data(), text.size(), 0), static_cast<int>(text.size()));
        EXPECT_EQ(fs.Flush(handle), -EIO) << brokenOff;
        fs.Release(handle);
        EXPECT_EQ(phone.Stored("Audios", "Keep.mid"), "original") << brokenOff;
        if (brokenOff) continue;  // and the mount fails at once from now on
        struct stat st {};
        ASSERT_EQ(fs.GetAttributes("/Audios/Keep.mid", nullptr, &st), 0);
        EXPECT_EQ(st.st_size, 8);
        ASSERT_EQ(fs.Open("/Audios/Keep.mid", O_RDONLY, &handle), 0);
        EXPECT_EQ(fs.Read(handle, buffer, sizeof buffer, 0), 8);
        EXPECT_EQ(std::string(buffer, 8), "original");
        fs.Release(handle);
    }
}

// cp of a file past the limit: the write fails, and close sends nothing, over a new name or an
// existing one; the name shows what the phone holds.
TEST_F(PhoneFsTest, AWritePastTheLimitUploadsNothing) {
    MountSettings small;
    small.maxFileSize = 8;
    PhoneFs bounded(gate, small);
    struct Case {
        std::string path, name;
        off_t shownAfter;
    } cases[] = {{"/Audios/Big.wav", "Big.wav", -1}, {"/Audios/Beep.wav", "Beep.wav", 4}};
    for (const Case& c : cases) {
        uint64_t handle = 0;
        if (c.shownAfter >= 0) {  // the size known from a download
            char buffer[8];
            ASSERT_EQ(bounded.Open(c.path, O_RDONLY, &handle), 0);
            ASSERT_EQ(bounded.Read(handle, buffer, sizeof buffer, 0), 4);
            bounded.Release(handle);
        }
        std::string before = phone.Stored("Audios", c.name);
        ASSERT_EQ(bounded.Create(c.path, O_WRONLY | O_CREAT | O_TRUNC, &handle), 0);
        int requests = phone.Requests();
        EXPECT_EQ(bounded.Write(handle, "12345678", 8, 0), 8);
        EXPECT_EQ(bounded.Write(handle, "9", 1, 8), -EFBIG);
        EXPECT_EQ(bounded.Flush(handle), -EFBIG) << c.path;
        bounded.Release(handle);
        EXPECT_EQ(phone.Requests(), requests) << c.path << ": something was sent";
        EXPECT_EQ(phone.Stored("Audios", c.name), before) << c.path;
        struct stat st {};
        int found = bounded.GetAttributes(c.path, nullptr, &st);
        if (c.shownAfter < 0) {
            EXPECT_EQ(found, -ENOENT) << c.path;
        } else {
            ASSERT_EQ(found, 0);
            EXPECT_EQ(st.st_size, c.shownAfter) << c.path;
        }
    }
}

// The phone cannot hold an empty file: a truncation to 0 fails, by path or through a handle,
// and the size shown stays the phone's.
// A refused write into a file opened without O_TRUNC: close sends nothing, and the next
// writer starts from the phone's file.
TEST_F(PhoneFsTest, AWritePastTheLimitSpoilsOnlyThatOpening) {
    MountSettings small;
    small.maxFileSize = 8;
    PhoneFs bounded(gate, small);
    uint64_t handle = 0;
    ASSERT_EQ(bounded.Open("/Audios/Beep.wav", O_WRONLY, &handle), 0);
    EXPECT_EQ(bounded.Write(handle, "123456789", 9, 0), -EFBIG);
    EXPECT_EQ(bounded.Flush(handle), -EFBIG);
    bounded.Release(handle);
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "beep");
    ASSERT_EQ(bounded.Open("/Audios/Beep.wav", O_WRONLY | O_APPEND, &handle), 0);
    EXPECT_EQ(bounded.Write(handle, "!", 1, 0), 1);
    EXPECT_EQ(bounded.Flush(handle), 0);
    bounded.Release(handle);
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "beep!");
}

TEST_F(PhoneFsTest, ARefusedTruncationLeavesTheSizeThePhoneHolds) {
    ASSERT_EQ(ReadAll("/Audios/Beep.wav"), "beep");
    uint64_t handle = 0;
    EXPECT_EQ(fs.Truncate("/Audios/Beep.wav", nullptr, 0), -EIO);
    ASSERT_EQ(fs.Open("/Audios/Beep.wav", O_WRONLY, &handle), 0);
    EXPECT_EQ(fs.Truncate("", &handle, 0), 0);
    EXPECT_EQ(fs.Flush(handle), -EIO);
    fs.Release(handle);
    struct stat st {};
    ASSERT_EQ(fs.GetAttributes("/Audios/Beep.wav", nullptr, &st), 0);
    EXPECT_EQ(st.st_size, 4);
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "beep");
    EXPECT_EQ(ReadAll("/Audios/Beep.wav"), "beep");
}

TEST_F(PhoneFsTest, APhoneFileNamedLikeTheThumbnailFolderShowsApart) {
    for (const char* folder : {"Images", "Videos"}) {
        phone.Store(folder, ".thumbnails", "odd");
        std::string root = std::string("/") + folder;
        Names names = List(root);
        EXPECT_EQ(std::count(names.begin(), names.end(), ".thumbnails"), 1) << folder;
        EXPECT_EQ(std::count(names.begin(), names.end(), "%2Ethumbnails"), 1) << folder;
        struct stat st {};
        ASSERT_EQ(fs.GetAttributes(root + "/.thumbnails", nullptr, &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(ReadAll(root + "/%2Ethumbnails"), "odd");
        EXPECT_EQ(fs.Unlink(root + "/%2Ethumbnails"), 0);
        EXPECT_FALSE(phone.Holds(folder, ".thumbnails"));
    }
}

TEST_F(PhoneFsTest, UnsentFilesAreTheOpenOnesWithChangesThePhoneLacks) {
    uint64_t written = 0, read = 0;
    ASSERT_EQ(fs.Create("/Audios/New.mid", O_WRONLY | O_CREAT, &written), 0);
    ASSERT_EQ(fs.Open("/Audios/Beep.wav", O_RDONLY, &read), 0);
    EXPECT_EQ(fs.Write(written, "x", 1, 0), 1);
    EXPECT_EQ(fs.UnsentFiles(), Names{"Audios/New.mid"});
    phone.RefuseUploads(LinkResult::Refused);
    EXPECT_EQ(fs.Flush(written), -EIO);
    EXPECT_EQ(fs.UnsentFiles(), Names{"Audios/New.mid"});
    phone.RefuseUploads(LinkResult::Ok);
    EXPECT_EQ(fs.Flush(written), 0);
    EXPECT_EQ(fs.UnsentFiles(), Names{});
    fs.Release(written);
    fs.Release(read);
}

// A picture uploaded from elsewhere has no thumbnail, and a phone may lack tones: what a copy
// of the tree meets in a listing is readable, and costs no second download.
TEST_F(PhoneFsTest, ThumbnailsAndTonesListOnlyWhatThePhoneHolds) {
    phone.Store("Images", "Copy.jpg", "copy");
    phone.Store("Audios", "../CamTone/shutter02.wav", "RIFF\0\0\0\0WAVE");
    EXPECT_EQ(List("/Images"), (Names{".thumbnails", "Beach.jpg", "Copy.jpg"}));
    EXPECT_EQ(List("/Images/.thumbnails"), Names{"Beach.jpg.jpg"});
    EXPECT_EQ(List("/Custom"), (Names{"SMS Tone 1.mid", "Camera Shutter 2.wav"}));
    int requests = phone.Requests();
    EXPECT_EQ(ReadAll("/Images/.thumbnails/Beach.jpg.jpg"), "thumb");
    EXPECT_EQ(ReadAll("/Custom/SMS Tone 1.mid"), "tone");
    EXPECT_EQ(List("/Images/.thumbnails"), Names{"Beach.jpg.jpg"});
    EXPECT_EQ(List("/Custom").size(), 2u);
    EXPECT_EQ(phone.Requests(), requests) << "asked again within the listing's lifetime";

    struct stat st {};
    EXPECT_EQ(fs.GetAttributes("/Images/.thumbnails/Copy.jpg.jpg", nullptr, &st), -ENOENT);
    EXPECT_EQ(fs.GetAttributes("/Custom/SMS Tone 1.mid", nullptr, &st), 0);
    EXPECT_EQ(st.st_size, 4);
    // A tone the phone lacks is still there by name, to be written.
    EXPECT_EQ(fs.GetAttributes("/Custom/Flip Tone 1.mid", nullptr, &st), 0);
    EXPECT_EQ(WriteAll("/Custom/Flip Tone 1.mid", "MThd flip"), 0);
    EXPECT_EQ(phone.Stored("Audios", "../FlipTone/fliptone1.mid"), "MThd flip");
    EXPECT_EQ(List("/Custom"),
              (Names{"SMS Tone 1.mid", "Camera Shutter 2.wav", "Flip Tone 1.mid"}));
}

// A candidate the phone neither gave nor denied (busy, a reply cut) would be a name left out
// of a copy: the listing fails, and the next one asks again.
TEST_F(PhoneFsTest, AThumbnailOrToneLeftUnansweredFailsTheListing) {
    struct Case {
        std::string path, folder, phoneName;
        Names listed;
    } cases[] = {
        {"/Images/.thumbnails", "Images", "Thumbnails/Beach.jpg.jpg", {"Beach.jpg.jpg"}},
        {"/Custom", "Audios", "../MessageTone/Message1.mid", {"SMS Tone 1.mid"}},
    };
    for (const Case& c : cases) {
        phone.FailDownloadOnce(c.folder, c.phoneName, LinkResult::StillBusy);
        Names names;
        EXPECT_EQ(fs.ReadDirectory(c.path, &names), -EIO) << c.path;
        EXPECT_EQ(List(c.path), c.listed) << c.path;
    }
}

// Write-then-rename saves: the file is uploaded under the new name, replacing what the phone
// held there, and the old name is removed; the mount shows the result without asking again.
TEST_F(PhoneFsTest, ARenameWithinAFolderUploadsAnewAndRemovesTheOldName) {
    struct Case {
        std::string from, to, fromName, toName, content;
    } cases[] = {
        {"/Audios/a%2Fb.mid", "/Audios/Beep.wav", "a/b.mid", "Beep.wav", "slash"},
        {"/Audios/Beep.wav", "/Audios/Bell.wav", "Beep.wav", "Bell.wav", "slash"},
        {"/Images/Beach.jpg", "/Images/Shore.jpg", "Beach.jpg", "Shore.jpg", "picture"},
    };
    for (const Case& c : cases) {
        std::string folder = c.from.substr(1, c.from.find('/', 1) - 1);
        EXPECT_EQ(fs.Rename(c.from, c.to), 0) << c.from;
        EXPECT_EQ(phone.Stored(folder, c.toName), c.content) << c.to;
        EXPECT_FALSE(phone.Holds(folder, c.fromName)) << c.from;
        List("/" + folder);
        int requests = phone.Requests();
        EXPECT_EQ(ReadAll(c.to), c.content);
        EXPECT_EQ(phone.Requests(), requests) << c.to << " downloaded again";
        struct stat st {};
        EXPECT_EQ(fs.GetAttributes(c.from, nullptr, &st), -ENOENT) << c.from;
    }
    EXPECT_EQ(List("/Audios"), Names{"Bell.wav"});
}

// As an editor saves: write a temporary, close it, rename it over the file.
TEST_F(PhoneFsTest, ATemporaryRenamedOverAFileLeavesOnlyTheFile) {
    ASSERT_EQ(ReadAll("/Audios/Beep.wav"), "beep");
    ASSERT_EQ(WriteAll("/Audios/.Beep.wav.tmp", "new beep"), 0);
    EXPECT_EQ(fs.Rename("/Audios/.Beep.wav.tmp", "/Audios/Beep.wav"), 0);
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "new beep");
    EXPECT_FALSE(phone.Holds("Audios", ".Beep.wav.tmp"));
    EXPECT_EQ(ReadAll("/Audios/Beep.wav"), "new beep");
    EXPECT_EQ(List("/Audios"), (Names{"Beep.wav", "a%2Fb.mid"}));
}

TEST_F(PhoneFsTest, RenamesThePhoneCannotMakeAreRefused) {
    uint64_t handle = 0;
    ASSERT_EQ(fs.Create("/Audios/Open.mid", O_WRONLY | O_CREAT, &handle), 0);
    uint64_t reading = 0;
    ASSERT_EQ(fs.Open("/Images/Beach.jpg", O_RDONLY, &reading), 0);
    List("/Java");
    int requests = phone.Requests();
    struct Case {
        std::string from, to;
        int expected;
    } cases[] = {
        {"/Audios/Beep.wav", "/Videos/Beep.wav", -EXDEV},
        {"/Audios/Beep.wav", "/Custom/SMS Tone 2.mid", -EXDEV},  // mv then writes the tone
        {"/Audios/Beep.wav", "/Java/Beep.jar", -EXDEV},          // mv then installs it
        {"/Custom/SMS Tone 1.mid", "/Audios/Tone.mid", -EPERM},
        {"/Custom/SMS Tone 1.mid", "/Custom/SMS Tone 2.mid", -EPERM},
        {"/Java/00 Snake.jad", "/Java/00 Other.jad", -EPERM},
        {"/Images/.thumbnails/Beach.jpg.jpg", "/Images/Thumb.jpg", -EPERM},
        {"/Images/Beach.jpg", "/Images/.thumbnails/Beach.jpg", -EPERM},
        {"/Audios/Beep.wav", "/Audios", -EPERM},
        {"/Audios/None.wav", "/Audios/Some.wav", -ENOENT},
        {"/Audios/Open.mid", "/Audios/Shut.mid", -EBUSY},  // not on the phone before its close
        {"/Images/Beach.jpg", "/Images/Shore.jpg", -EBUSY},
        {"/Audios/Beep.wav", "/Audios/\xE6\x97\xA5.wav", -EINVAL},
    };
    for (const Case& c : cases) EXPECT_EQ(fs.Rename(c.from, c.to), c.expected) << c.from;
    fs.Release(handle);
    fs.Release(reading);
    EXPECT_EQ(phone.Requests(), requests) << "a refused rename sent something";
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "beep");
    EXPECT_EQ(phone.Stored("Images", "Beach.jpg"), "picture");
}

// A failed upload leaves the old name as it was, and nothing under the new one; a failed
// deletion after a good upload leaves both names, and says so.
TEST_F(PhoneFsTest, ARenameThatFailsHalfWaySaysSo) {
    std::vector<std::string> said;
    MountSettings settings;
    settings.log = [&](const std::string& text) { said.push_back(text); };
    PhoneFs logged{gate, settings};

    phone.RefuseUploads(LinkResult::Refused, true);
    EXPECT_EQ(logged.Rename("/Audios/Beep.wav", "/Audios/Bell.wav"), -EIO);
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "beep");
    EXPECT_FALSE(phone.Holds("Audios", "Bell.wav"));
    phone.RefuseOverwrites();
    phone.RefuseUploads(LinkResult::Ok);
    EXPECT_EQ(logged.Rename("/Audios/Beep.wav", "/Audios/a%2Fb.mid"), -EIO);
    EXPECT_EQ(phone.Stored("Audios", "a/b.mid"), "slash");  // what it held stays
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "beep");

    phone.RefuseDeletes(LinkResult::Refused);
    said.clear();
    EXPECT_EQ(logged.Rename("/Audios/Beep.wav", "/Audios/Bell.wav"), -EIO);
    EXPECT_EQ(phone.Stored("Audios", "Bell.wav"), "beep");
    EXPECT_EQ(phone.Stored("Audios", "Beep.wav"), "beep");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Beep.wav could not be removed"), std::string::npos) << said[0];
    std::vector<std::string> names;
    ASSERT_EQ(logged.ReadDirectory("/Audios", &names), 0);
    EXPECT_EQ(names, (Names{"Beep.wav", "Bell.wav", "a%2Fb.mid"}));
}

namespace {

const std::string kMidi("MThd\0\0\0\6", 8);
const std::string kWav = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);

std::string JarBytes(const JarEntries& entries) {
    char path[] = "/tmp/zorvak-mount-test-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "";
    close(fd);
    std::string jar;
    if (WriteJar(path, entries)) {
        std::ifstream in(path, std::ios::binary);
        jar.assign(std::istreambuf_iterator<char>(in), {});
    }
    unlink(path);
    return jar;
}

}  // namespace

// A tone takes a sound of its own type only; the phone is not asked about anything else.
TEST_F(PhoneFsTest, AToneIsReplacedOnlyBySoundOfItsType) {
    struct Case {
        std::string path, phoneName, content;
        int expected;
        std::string said;
    } cases[] = {
        {"/Custom/SMS Tone 2.mid", "../MessageTone/Message2.mid", kMidi, 0, ""},
        {"/Custom/SMS Tone 2.mid", "../MessageTone/Message2.mid", kWav, -EINVAL,
         "the tone is MIDI, the file is WAV"},
        {"/Custom/Camera Shutter 1.wav", "../CamTone/shutter01.wav", kWav, 0, ""},
        {"/Custom/Camera Shutter 1.wav", "../CamTone/shutter01.wav", kMidi, -EINVAL,
         "the tone is WAV, the file is MIDI"},
        {"/Custom/Flip Tone 1.mid", "../FlipTone/fliptone1.mid", "just text", -EINVAL,
         "the tone is MIDI, the file is of no known sound type"},
        {"/Custom/Flip Tone 1.mid", "../FlipTone/fliptone1.mid", "", -EINVAL,
         "the tone is MIDI, the file is of no known sound type"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> said;
        MountSettings settings;
        settings.log = [&](const std::string& text) { said.push_back(text); };
        PhoneFs checked{gate, settings};
        phone.Store("Audios", c.phoneName, "before");
        int requests = phone.Requests();
        EXPECT_EQ(WriteAll(c.path, c.content, checked), c.expected) << c.path;
        std::string stored = phone.Stored("Audios", c.phoneName);
        if (c.expected == 0) {
            EXPECT_EQ(stored, c.content) << c.path;
            continue;
        }
        EXPECT_EQ(stored, "before") << c.path;
        EXPECT_EQ(phone.Requests(), requests) << c.path << ": something was sent";
        ASSERT_EQ(said.size(), 1u) << c.path;
        EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    }
}

TEST_F(PhoneFsTest, ForceLetsAToneOfAnotherTypeIn) {
    MountSettings settings;
    settings.force = true;
    PhoneFs forced{gate, settings};
    EXPECT_EQ(WriteAll("/Custom/SMS Tone 2.mid", kWav, forced), 0);
    EXPECT_EQ(phone.Stored("Audios", "../MessageTone/Message2.mid"), kWav);
    EXPECT_EQ(WriteAll("/Custom/SMS Tone 2.mid", "", forced), -EIO);  // still no empty file
}

// Bytes that are no ZIP archive are no application: nothing is sent. A real archive without
// a manifest installs, without a descriptor, as before.
TEST_F(PhoneFsTest, OnlyAZipArchiveInstallsAsAJar) {
    List("/Java");
    int requests = phone.Requests();
    EXPECT_EQ(WriteAll("/Java/Notes.jar", "not a jar at all"), -EINVAL);
    EXPECT_EQ(WriteAll("/Java/00 Snake.jar", "not a jar either"), -EINVAL);
    EXPECT_EQ(phone.Requests(), requests) << "something was sent";
    EXPECT_EQ(phone.Stored("Java", "00.jar"), "jar");
    EXPECT_EQ(List("/Java"), (Names{"00 Snake.jad", "00 Snake.jar"}));

    std::string bare = JarBytes({{"Game.class", "\xCA\xFE\xBA\xBE"}});
    ASSERT_FALSE(bare.empty());
    EXPECT_EQ(WriteAll("/Java/Bare.jar", bare), 0);
    EXPECT_EQ(phone.Stored("Java", "01.jar"), bare);
    EXPECT_FALSE(phone.Holds("Java", "01.jad"));
}
