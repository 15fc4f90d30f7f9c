// zorvak-mount as a user runs it: mounted on a temporary folder against zorvak-phonesim, used
// with ls, cp, rsync and rm. Every command runs under timeout(1), and teardown always unmounts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <thread>

#include "tests/bus/fake_system_bus.h"
#include "tests/cli/cli_runner.h"
#include "tests/sim/sim_process.h"
#include "tests/transfer/jar_builder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr auto kPatience = std::chrono::seconds(20);
// The closing packet, always with sequence byte 0x2B.
const char* const kClosingPacket = "83001170000eff7ddf00822b000008007e";

bool FuseAvailable() {
    return access("/dev/fuse", R_OK | W_OK) == 0 &&
           std::system("command -v fusermount3 >/dev/null 2>&1") == 0;
}

struct Shell {
    int status = -1;
    std::string out;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

class MountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!FuseAvailable()) GTEST_SKIP() << "no /dev/fuse or fusermount3 here";
        store_ = dir_.path() / "store";
        mnt_ = dir_.path() / "mnt";
        fs::copy(ZORVAK_SAMPLE_DIR, store_, fs::copy_options::recursive);
        fs::create_directories(mnt_);
    }

    void TearDown() override {
        // Also under the sanitizers, whose findings end the program with another status.
        if (mountPid_ > 0) {
            EXPECT_EQ(Unmount(), 0) << ReadFileBytes(dir_.path() / "mount.log");
        }
        sim_.Stop();
    }

    // Starts the simulator on the store and mounts it (through port when given); fails the test
    // when either does not come.
    void Mount(const std::vector<std::string>& simArgs = {}, const std::string& port = "") {
        std::vector<std::string> args{"--store", store_.string()};
        args.insert(args.end(), simArgs.begin(), simArgs.end());
        ASSERT_TRUE(sim_.Start(args));
        std::vector<std::string> words{
            ZORVAK_MOUNT, "-f", "--port",     port.empty() ? sim_.path() : port,
            "--timeout",  "2",  mnt_.string()};
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = (dir_.path() / "mount.log").string();
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(posix_spawn(&mountPid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!Mounted()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "not mounted in time";
            int status = 0;
            ASSERT_EQ(waitpid(mountPid_, &status, WNOHANG), 0) << "zorvak-mount ended early";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool Mounted() const {
        struct statfs info {};
        return statfs(mnt_.c_str(), &info) == 0 && info.f_type == kFuseMagic;
    }

    // fusermount3 -u (lazily, so a busy mount point never holds a test), then waits for
    // zorvak-mount to end; its exit status, or -1 when it had to be killed.
    int Unmount() {
        int ignored =
            std::system(("fusermount3 -u -z '" + mnt_.string() + "' 2>/dev/null").c_str());
        (void)ignored;
        return WaitForExit();
    }

    // Waits for zorvak-mount to end; its exit status, or -1 when it had to be killed.
    int WaitForExit() {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + kPatience;
        pid_t ended = 0;
        while ((ended = waitpid(mountPid_, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ended == 0) {
            kill(mountPid_, SIGKILL);
            waitpid(mountPid_, &status, 0);
            status = -1;
        }
        mountPid_ = -1;
        return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs a shell command in the test's folder, bounded in time; M is the mount point.
    Shell Run(const std::string& command) {
        fs::path out = dir_.path() / "shell.out";
        std::string line = "cd '" + dir_.path().string() + "' && M='" + mnt_.string() +
                           "' timeout 60 sh -c '" + command + "' >'" + out.string() + "' 2>&1";
        int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out)};
    }

    TempDir dir_;
    fs::path store_, mnt_;
    SimProcess sim_;
    pid_t mountPid_ = -1;
};

// The source column of /proc/mounts for the mount point, then its type; empty when not there.
std::string MountsEntry(const fs::path& mountPoint) {
    std::ifstream mounts("/proc/mounts");
    std::string source, point, type, rest;
    while (mounts >> source >> point >> type && std::getline(mounts, rest)) {
        if (point == mountPoint.string()) return source + " " + type;
    }
    return "";
}

}  // namespace

// Usage errors need no FUSE: each is one line on stderr, with no help after it.
TEST(MountUsageTest, AMissingPortIsOneLineAndExitTwo) {
    TempDir dir;
    fs::path err = dir.path() / "err";
    std::string line = "env -u ZORVAK_PORT timeout 20 " + std::string(ZORVAK_MOUNT) + " '" +
                       dir.path().string() + "' >/dev/null 2>'" + err.string() + "'";
    int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(ReadFileBytes(err), "zorvak-mount: no port: give --port DEVICE or set ZORVAK_PORT\n");
}

TEST_F(MountTest, TheMountsSourceIsThePort) {
    ASSERT_NO_FATAL_FAILURE(Mount());
    EXPECT_EQ(MountsEntry(mnt_), sim_.path() + " fuse.zorvak");
}

TEST_F(MountTest, ListsEveryFolder) {
    ASSERT_NO_FATAL_FAILURE(Mount());
    struct Case {
        std::string folder, listing;
    } cases[] = {
        {"", "Audios\nCustom\nImages\nJava\nVideos\n"},
        {"Audios", "Beep.wav\nChime.wav\nDoorbell.mid\nRinging.mid\nSilence.mp3\n"},
        {"Images",
         ".thumbnails\nBeach.jpg\nBlossom.jpg\nDesert.jpg\nLagoon.jpg\nMeadow.jpg\n"
         "Night.jpg\nSnow.jpg\nSunset.jpg\n"},
        {"Videos", ".thumbnails\nParty.3gp\nSkate.3gp\n"},
        {"Videos/.thumbnails", "Party.3gp.jpg\nSkate.3gp.jpg\n"},
        {"Java",
         "00 Snake.jad\n00 Snake.jar\n01 Sky Pilot.jad\n01 Sky Pilot.jar\n"
         "03 Pocket Chess.jad\n03 Pocket Chess.jar\n"},
    };
    for (const Case& c : cases) {
        Shell ls = Run("LC_ALL=C ls -A \"$M/" + c.folder + "\"");
        EXPECT_EQ(ls.status, 0) << c.folder;
        EXPECT_EQ(ls.out, c.listing) << c.folder;
    }
    Shell custom = Run("ls \"$M/Custom\" | wc -l; ls \"$M/Custom\" | grep -c \"SMS Tone\"");
    EXPECT_EQ(custom.out, "18\n8\n");
}

TEST_F(MountTest, CopiesOutAndIn) {
    WriteBytes(dir_.path() / "song.bin", RandomBytes(100000, 1));
    WriteBytes(dir_.path() / "tone.mid", "MThd" + RandomBytes(3000, 2));
    ASSERT_NO_FATAL_FAILURE(Mount());
    struct Case {
        std::string command, local, stored;
    } cases[] = {
        {"cp \"$M/Images/Beach.jpg\" beach.jpg", "beach.jpg", "Images/Beach.jpg"},
        {"cp \"$M/Images/.thumbnails/Night.jpg.jpg\" thumb.jpg", "thumb.jpg",
         "Images/Thumbnails/Night.jpg.jpg"},
        {"cp \"$M/Custom/Flip Tone 2.mid\" flip.mid", "flip.mid", "FlipTone/fliptone2.mid"},
        {"cp song.bin \"$M/Audios/Song.bin\"", "song.bin", "Audios/Song.bin"},
        {"cp tone.mid \"$M/Custom/SMS Tone 3.mid\"", "tone.mid", "MessageTone/Message3.mid"},
    };
    for (const Case& c : cases) {
        Shell cp = Run(c.command);
        EXPECT_EQ(cp.status, 0) << c.command << ": " << cp.out;
        std::string local = ReadFileBytes(dir_.path() / c.local);
        EXPECT_EQ(local, ReadFileBytes(store_ / c.stored)) << c.command;
        EXPECT_NE(local, "<missing>");
    }
    EXPECT_EQ(Run("stat -c %s \"$M/Audios/Song.bin\"").out, "100000\n");
    EXPECT_EQ(sim_.Complaints(), std::vector<std::string>{});
}

// Sizes around the 16 MiB that three size bytes would wrap at: copied in, then read back by
// a new mount, which holds no copy of its own and must download them.
TEST_F(MountTest, LargeFilesComeBackWholeAfterARemount) {
    const std::string bytes = RandomBytes(17u << 20, 16);
    const size_t sizes[] = {(16u << 20) - 1, 16u << 20, (16u << 20) + 1, 17u << 20};
    for (size_t size : sizes) {
        WriteBytes(dir_.path() / ("in" + std::to_string(size)), bytes.substr(0, size));
    }
    ASSERT_NO_FATAL_FAILURE(Mount());
    for (size_t size : sizes) {
        std::string n = std::to_string(size);
        Shell cp = Run("cp in" + n + " \"$M/Audios/big" + n + ".bin\"");
        EXPECT_EQ(cp.status, 0) << size << ": " << cp.out;
    }
    EXPECT_EQ(Unmount(), 0);
    sim_.Stop();
    ASSERT_NO_FATAL_FAILURE(Mount());
    for (size_t size : sizes) {
        std::string n = std::to_string(size);
        Shell cp = Run("cp \"$M/Audios/big" + n + ".bin\" out" + n);
        EXPECT_EQ(cp.status, 0) << size << ": " << cp.out;
        EXPECT_EQ(fs::file_size(dir_.path() / ("out" + n)), size);
        EXPECT_EQ(Run("cmp in" + n + " out" + n).status, 0) << size;
    }
    EXPECT_EQ(sim_.Complaints(), std::vector<std::string>{});
}

TEST_F(MountTest, MountsAPairedBluetoothPhoneThroughBlueZ) {
    FakeSystemBus bus;
    fs::path phone = dir_.path() / "phone";
    ASSERT_TRUE(bus.Start({"--bluez", "--pty", phone.string()}));
    ASSERT_NO_FATAL_FAILURE(Mount({"--link", phone.string()}, "bluetooth:Test Phone"));
    Shell copied = Run("cp \"$M/Audios/Chime.wav\" . && ls \"$M/Images\"");
    EXPECT_EQ(copied.status, 0) << copied.out;
    EXPECT_NE(copied.out.find("Beach.jpg"), std::string::npos) << copied.out;
    EXPECT_EQ(ReadFileBytes(dir_.path() / "Chime.wav"), ReadFileBytes(store_ / "Audios/Chime.wav"));
    EXPECT_EQ(Unmount(), 0) << ReadFileBytes(dir_.path() / "mount.log");
    EXPECT_TRUE(bus.WaitForEvent("unregister"));
}

// ZORVAK_SYSTEM_ROOT for the test's span: the serial devices zorvak-mount finds.
class FakeSystemRoot {
  public:
    explicit FakeSystemRoot(const fs::path& root) { setenv("ZORVAK_SYSTEM_ROOT", root.c_str(), 1); }
    ~FakeSystemRoot() { unsetenv("ZORVAK_SYSTEM_ROOT"); }
    FakeSystemRoot(const FakeSystemRoot&) = delete;
    FakeSystemRoot& operator=(const FakeSystemRoot&) = delete;
};

TEST_F(MountTest, AutoFindsThePhoneAmongASilentDeviceAndAModem) {
    SimProcess silent, modem;
    ASSERT_TRUE(silent.Start({"--silent"}));
    ASSERT_TRUE(modem.Start({"--modem"}));
    fs::path system = dir_.path() / "system";
    fs::path phone = dir_.path() / "phone";
    AddFakeSerialDevice(system, "ttyACM0", "166:0", silent.path());
    AddFakeSerialDevice(system, "ttyACM1", "166:1", modem.path());
    AddFakeSerialDevice(system, "ttyUSB0", "188:0", phone.string());
    fs::create_directories(system / "proc");
    FakeSystemBus withoutBlueZ;  // the machine's own paired phones stay out
    ASSERT_TRUE(withoutBlueZ.StartBus());
    FakeSystemRoot root(system);

    ASSERT_NO_FATAL_FAILURE(Mount({"--link", phone.string()}, "auto"));
    Shell ls = Run("ls \"$M/Audios\"");
    EXPECT_EQ(ls.status, 0) << ls.out;
    EXPECT_NE(ls.out.find("Chime.wav"), std::string::npos) << ls.out;
    for (const SimProcess* device : {&silent, &modem}) {
        EXPECT_EQ(device->Requests(), std::vector<std::string>{HexOf("AT+CGSN\r\n", true)});
    }
    EXPECT_EQ(Unmount(), 0) << ReadFileBytes(dir_.path() / "mount.log");
}

TEST_F(MountTest, AutoWithoutAPhoneSaysWhatItTriedAndMountsNothing) {
    SimProcess silent;
    ASSERT_TRUE(silent.Start({"--silent"}));
    fs::path system = dir_.path() / "system";
    AddFakeSerialDevice(system, "ttyACM0", "166:0", silent.path());
    fs::create_directories(system / "proc");
    FakeSystemBus withoutBlueZ;
    ASSERT_TRUE(withoutBlueZ.StartBus());
    FakeSystemRoot root(system);

    Shell mount = Run(std::string(ZORVAK_MOUNT) + " --port auto --timeout 1 \"$M\"");
    EXPECT_EQ(mount.status, 3);
    EXPECT_EQ(mount.out, "no phone found; tried:\n  " + (system / "dev/ttyACM0").string() +
                             ": no reply in time\n");
    EXPECT_FALSE(Mounted());
}

TEST_F(MountTest, RsyncTwiceTransfersNothingTheSecondTime) {
    ASSERT_NO_FATAL_FAILURE(Mount());
    Shell first = Run("rsync -a \"$M/Audios/\" out/");
    ASSERT_EQ(first.status, 0) << first.out;
    for (const auto& entry : fs::directory_iterator(store_ / "Audios")) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFileBytes(dir_.path() / "out" / name), ReadFileBytes(entry.path())) << name;
    }
    Shell second = Run("rsync -a --itemize-changes \"$M/Audios/\" out/");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "");

    // And in: rsync's temporary file is uploaded again under the file's name, then removed.
    fs::create_directories(dir_.path() / "in");
    WriteBytes(dir_.path() / "in/Take.bin", RandomBytes(20000, 4));
    Shell in = Run("chmod 600 in/Take.bin && rsync -a in/ \"$M/Images/\"");
    EXPECT_EQ(in.status, 0) << in.out;
    EXPECT_EQ(ReadFileBytes(store_ / "Images/Take.bin"),
              ReadFileBytes(dir_.path() / "in/Take.bin"));
    EXPECT_EQ(Run("ls -A \"$M/Images\" | grep -c Take").out, "1\n");  // no temporary left
}

TEST_F(MountTest, AJarCopiedInIsInstalledAndRemovedAsAWhole) {
    ASSERT_TRUE(WriteJarWithManifest((dir_.path() / "racer.jar").string(),
                                     "Manifest-Version: 1.0\nMIDlet-Name: Racer\n"));
    ASSERT_NO_FATAL_FAILURE(Mount());
    Shell cp = Run("cp racer.jar \"$M/Java/Racer.jar\"");
    ASSERT_EQ(cp.status, 0) << cp.out;
    EXPECT_EQ(ReadFileBytes(store_ / "Java/02.jar"), ReadFileBytes(dir_.path() / "racer.jar"));
    EXPECT_TRUE(fs::exists(store_ / "Java/02.jad"));
    EXPECT_TRUE(fs::exists(store_ / "Java/02.mnf"));
    EXPECT_FALSE(fs::exists(store_ / "Java/contentInfo"));
    EXPECT_EQ(Run("ls \"$M/Java\" | grep 02").out, "02 Racer.jad\n02 Racer.jar\n");

    Shell rm = Run("rm \"$M/Java/02 Racer\".*");
    EXPECT_EQ(rm.status, 0) << rm.out;
    for (const char* file : {"02.jar", "02.jad", "02.mnf"}) {
        EXPECT_FALSE(fs::exists(store_ / "Java" / file)) << file;
    }
    EXPECT_EQ(Run("ls \"$M/Java\" | grep -c 02").out, "0\n");
}

TEST_F(MountTest, RefusalsAnswerWithTheirErrno) {
    ASSERT_NO_FATAL_FAILURE(Mount());
    struct Case {
        std::string command, message;
    } cases[] = {
        {"rm \"$M/Custom/SMS Tone 1.mid\"", "Operation not permitted"},
        {"rm \"$M/Images/.thumbnails/Snow.jpg.jpg\"", "Permission denied"},
        {"mkdir \"$M/Audios/Sub\"", "Operation not permitted"},
        {"rm \"$M/Audios/None.wav\"", "No such file or directory"},
        {"touch \"$M/Audios/Empty.wav\"", "Input/output error"},  // no empty files on a phone
    };
    for (const Case& c : cases) {
        Shell run = Run(c.command);
        EXPECT_NE(run.status, 0) << c.command;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.command << ": " << run.out;
    }
    EXPECT_FALSE(fs::exists(store_ / "Audios/Empty.wav"));
    EXPECT_TRUE(fs::exists(store_ / "MessageTone/Message1.mid"));
}

// The cable pulled during a download: cp fails and leaves nothing, and the mount still answers.
TEST_F(MountTest, APulledCableFailsTheCopyAndTheMountStillAnswers) {
    WriteBytes(store_ / "Audios/Long.bin", RandomBytes(400000, 3));
    ASSERT_NO_FATAL_FAILURE(Mount({"--baud", "115200"}));
    size_t before = sim_.Requests().size();
    FILE* copy = popen(("cd '" + dir_.path().string() + "' && timeout 60 cp '" +
                        (mnt_ / "Audios/Long.bin").string() + "' long.bin 2>&1")
                           .c_str(),
                       "r");
    ASSERT_NE(copy, nullptr);
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (sim_.Requests().size() < before + 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sim_.Stop();
    std::string said;
    char chunk[256];
    while (fgets(chunk, sizeof chunk, copy)) said += chunk;
    int status = pclose(copy);
    EXPECT_NE(WEXITSTATUS(status), 0) << said;
    EXPECT_NE(said.find("Input/output error"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(dir_.path() / "long.bin"));

    EXPECT_EQ(Run("ls \"$M\"").out, "Audios\nCustom\nImages\nJava\nVideos\n");
    Shell images = Run("ls \"$M/Images\"");
    EXPECT_NE(images.status, 0);
    EXPECT_NE(images.out.find("Input/output error"), std::string::npos) << images.out;
    Shell put = Run("cp \"$M/../mount.log\" \"$M/Audios/After.txt\"");
    EXPECT_NE(put.status, 0);
    EXPECT_NE(put.out.find("Input/output error"), std::string::npos) << put.out;
}

TEST_F(MountTest, UnmountSendsTheClosingPacket) {
    ASSERT_NO_FATAL_FAILURE(Mount());
    ASSERT_EQ(Run("ls \"$M/Audios\" >/dev/null").status, 0);
    EXPECT_EQ(Unmount(), 0);
    EXPECT_TRUE(sim_.WaitForRequest(kClosingPacket));
    EXPECT_FALSE(Mounted());
}

// A phone that goes quiet after the handshake: the first listing waits out the time-out, and
// everything after it fails at once.
TEST_F(MountTest, ASilentPhoneFailsWithIoErrors) {
    ASSERT_NO_FATAL_FAILURE(Mount({"--silent-after", "7"}));
    for (const char* folder : {"Audios", "Java", "Images/.thumbnails", "Custom"}) {
        Shell ls = Run(std::string("ls \"$M/") + folder + "\"");
        EXPECT_NE(ls.status, 0) << folder;
        EXPECT_NE(ls.out.find("Input/output error"), std::string::npos) << folder << ": " << ls.out;
    }
    EXPECT_EQ(Run("ls \"$M\"").out, "Audios\nCustom\nImages\nJava\nVideos\n");
}

// Requests 1 to 7 connect; the keep-alive's first ping and the Java listing come next, then the
// descriptors of slots 00 and 01, so request 10 is one of those, answered after the mount's
// time-out. The listing fails rather than show slots left out, and the log says which name
// was not read.
TEST_F(MountTest, AJavaListingWithALateDescriptorFailsNamingTheSlot) {
    ASSERT_NO_FATAL_FAILURE(Mount({"--late-reply", "10:3000"}));
    Shell ls = Run("ls \"$M/Java\"");
    EXPECT_NE(ls.status, 0);
    EXPECT_NE(ls.out.find("Input/output error"), std::string::npos) << ls.out;
    std::string log = ReadFileBytes(dir_.path() / "mount.log");
    bool named = log.find("the name of slot 00 was not read") != std::string::npos ||
                 log.find("the name of slot 01 was not read") != std::string::npos;
    EXPECT_TRUE(named) << log;
}

TEST_F(MountTest, ABusyMountPointStaysMountedAndServing) {
    ASSERT_NO_FATAL_FAILURE(Mount());
    Shell busy = Run("cd \"$M/Audios\" && fusermount3 -u \"$M\"");
    EXPECT_NE(busy.status, 0);
    EXPECT_NE(busy.out.find("busy"), std::string::npos) << busy.out;
    EXPECT_TRUE(Mounted());
    EXPECT_EQ(Run("ls \"$M/Videos\"").out, "Party.3gp\nSkate.3gp\n");
}

TEST_F(MountTest, MountsAgainOnceThePhoneIsBack) {
    ASSERT_NO_FATAL_FAILURE(Mount());
    sim_.Stop();  // the cable pulled
    EXPECT_NE(Run("ls \"$M/Audios\"").status, 0);
    EXPECT_EQ(Unmount(), 0);
    ASSERT_NO_FATAL_FAILURE(Mount());  // plugged in again: a new terminal for the same phone
    EXPECT_EQ(Run("ls \"$M/Videos\"").out, "Party.3gp\nSkate.3gp\n");
}

TEST_F(MountTest, AConnectionThatFailsSaysWhyAndMountsNothing) {
    ASSERT_TRUE(sim_.Start({"--store", store_.string(), "--obex-error"}));
    struct Case {
        std::string port, message;
    } cases[] = {
        {"/dev/zorvak-no-such-port", "Failed to open com port. Check com port setting\n"},
        {sim_.path(), "Failed to initiate OBEX connection\n"},
    };
    for (const Case& c : cases) {
        Shell mount = Run(std::string(ZORVAK_MOUNT) + " --port " + c.port + " \"$M\"");
        EXPECT_EQ(mount.status, 3) << c.port;
        EXPECT_EQ(mount.out.substr(0, c.message.size()), c.message) << mount.out;
        EXPECT_FALSE(Mounted());
    }
}

// A phone that refuses an upload over a file it holds keeps that file, and the mount shows it.
TEST_F(MountTest, ARefusedOverwriteKeepsThePhonesFile) {
    WriteBytes(dir_.path() / "new.bin", RandomBytes(5000, 5));
    const std::string original = ReadFileBytes(store_ / "Audios/Doorbell.mid");
    ASSERT_NO_FATAL_FAILURE(Mount({"--refuse-overwrite"}));
    ASSERT_EQ(Run("cat \"$M/Audios/Doorbell.mid\" >/dev/null").status, 0);
    Shell cp = Run("cp new.bin \"$M/Audios/Doorbell.mid\"");
    EXPECT_NE(cp.status, 0);
    EXPECT_NE(cp.out.find("Input/output error"), std::string::npos) << cp.out;
    EXPECT_EQ(ReadFileBytes(store_ / "Audios/Doorbell.mid"), original);
    EXPECT_EQ(Run("cp \"$M/Audios/Doorbell.mid\" back.mid").status, 0);
    EXPECT_EQ(ReadFileBytes(dir_.path() / "back.mid"), original);
    EXPECT_EQ(Run("stat -c %s \"$M/Audios/Doorbell.mid\"").out,
              std::to_string(original.size()) + "\n");
    // A new name is no overwrite: the same phone takes it.
    EXPECT_EQ(Run("cp new.bin \"$M/Audios/New.bin\"").status, 0);
    EXPECT_EQ(ReadFileBytes(store_ / "Audios/New.bin"), ReadFileBytes(dir_.path() / "new.bin"));
}

// One byte past the mount's limit: cp fails, and nothing reaches the phone under either name.
TEST_F(MountTest, AFilePastTheSizeLimitIsNotStoredCut) {
    const std::string original = ReadFileBytes(store_ / "Audios/Chime.wav");
    ASSERT_NO_FATAL_FAILURE(Mount());
    ASSERT_EQ(Run("head -c 67108865 /dev/urandom >big.bin").status, 0);
    for (const char* name : {"Big.bin", "Chime.wav"}) {
        Shell cp = Run(std::string("cp big.bin \"$M/Audios/") + name + "\"");
        EXPECT_NE(cp.status, 0) << name;
        EXPECT_NE(cp.out.find("File too large"), std::string::npos) << name << ": " << cp.out;
    }
    EXPECT_FALSE(fs::exists(store_ / "Audios/Big.bin"));
    EXPECT_EQ(ReadFileBytes(store_ / "Audios/Chime.wav"), original);
    EXPECT_EQ(Run("ls \"$M/Audios\" | grep -c Big").out, "0\n");
}

TEST_F(MountTest, ARefusedTruncationKeepsTheSizeThePhoneHolds) {
    const std::string original = ReadFileBytes(store_ / "Audios/Ringing.mid");
    ASSERT_NO_FATAL_FAILURE(Mount());
    ASSERT_EQ(Run("cat \"$M/Audios/Ringing.mid\" >/dev/null").status, 0);
    EXPECT_NE(Run("truncate -s 0 \"$M/Audios/Ringing.mid\"").status, 0);
    EXPECT_EQ(Run("stat -c %s \"$M/Audios/Ringing.mid\"").out,
              std::to_string(original.size()) + "\n");
    EXPECT_EQ(ReadFileBytes(store_ / "Audios/Ringing.mid"), original);
}

// A phone file named as the mount's thumbnail folder shows beside it, and copies out with it.
TEST_F(MountTest, APhoneFileNamedDotThumbnailsShowsApart) {
    WriteBytes(store_ / "Images/.thumbnails", "not a folder");
    WriteBytes(store_ / "Images/Thumbnails/.thumbnails.jpg", "its thumbnail");
    ASSERT_NO_FATAL_FAILURE(Mount());
    EXPECT_EQ(Run("LC_ALL=C ls -A \"$M/Images\" | grep thumbnails").out,
              "%2Ethumbnails\n.thumbnails\n");
    Shell copy = Run("cp -r \"$M/Images\" out");
    EXPECT_EQ(copy.status, 0) << copy.out;
    EXPECT_EQ(ReadFileBytes(dir_.path() / "out/%2Ethumbnails"), "not a folder");
    EXPECT_TRUE(fs::is_directory(dir_.path() / "out/.thumbnails"));
}

TEST_F(MountTest, SigtermUnmountsAndExits143) {
    ASSERT_NO_FATAL_FAILURE(Mount());
    ASSERT_EQ(Run("ls \"$M/Audios\" >/dev/null").status, 0);
    ASSERT_EQ(kill(mountPid_, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(), 143) << ReadFileBytes(dir_.path() / "mount.log");
    EXPECT_TRUE(sim_.WaitForRequest(kClosingPacket));
    EXPECT_FALSE(Mounted());
}

// Once the phone has been found silent the port is free: a mount started the moment the
// unmount returns opens it (and then finds the phone silent), never "in use".
TEST_F(MountTest, ThePortIsFreeWhenTheUnmountReturns) {
    ASSERT_NO_FATAL_FAILURE(Mount({"--silent-after", "7"}));
    ASSERT_NE(Run("ls \"$M/Audios\"").status, 0);
    Shell again = Run("fusermount3 -u \"$M\" && " + std::string(ZORVAK_MOUNT) +
                      " --timeout 1 --port " + sim_.path() + " \"$M\"");
    EXPECT_EQ(again.status, 3) << again.out;
    EXPECT_EQ(again.out.find("in use"), std::string::npos) << again.out;
    EXPECT_EQ(WaitForExit(), 0);
}

namespace {

// Runs ls on the folder until it answers (or patience runs out): how long that took.
std::chrono::milliseconds UntilAnswering(const std::function<bool()>& answers) {
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + kPatience;
    while (!answers() && std::chrono::steady_clock::now() < deadline) {
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

}  // namespace

// The phone stopped and started again on the same link name while an ls loop runs: the mount
// fails at once in the gap, with nothing claiming a file that did not arrive, and answers again
// without a remount, with what the phone holds now.
TEST_F(MountTest, APhoneBackOnTheSamePortAnswersWithoutARemount) {
    std::string link = (dir_.path() / "phone").string();
    std::vector<std::string> simArgs{"--link", link};
    ASSERT_NO_FATAL_FAILURE(Mount(simArgs, link));
    std::string party = ReadFileBytes(store_ / "Videos/Party.3gp");
    EXPECT_EQ(Run("ls \"$M/Videos\"").out, "Party.3gp\nSkate.3gp\n");
    sim_.Stop();
    Shell gap = Run("cp \"$M/Videos/Party.3gp\" got.3gp");
    EXPECT_NE(gap.status, 0);
    EXPECT_NE(gap.out.find("Input/output error"), std::string::npos) << gap.out;
    EXPECT_FALSE(fs::exists(dir_.path() / "got.3gp"));
    EXPECT_NE(Run("ls \"$M/Images\"").status, 0);

    WriteBytes(store_ / "Images/New.jpg", "new");
    std::vector<std::string> args{"--store", store_.string(), "--link", link};
    ASSERT_TRUE(sim_.Start(args));
    std::chrono::milliseconds recovery =
        UntilAnswering([&] { return Run("ls \"$M/Images\" >/dev/null").status == 0; });
    std::cout << "[ figure   ] mount answering again " << recovery.count()
              << " ms after the phone came back\n";
    RecordProperty("recovery_ms", static_cast<int>(recovery.count()));
    EXPECT_NE(Run("ls \"$M/Images\"").out.find("New.jpg\n"), std::string::npos);
    EXPECT_EQ(Run("cp \"$M/Videos/Party.3gp\" got.3gp").status, 0);
    EXPECT_EQ(ReadFileBytes(dir_.path() / "got.3gp"), party);
    EXPECT_TRUE(Mounted());
}

// Another phone on the port: the mount refuses it, says so, and keeps failing.
TEST_F(MountTest, AnotherPhoneOnThePortIsRefused) {
    std::string link = (dir_.path() / "phone").string();
    ASSERT_NO_FATAL_FAILURE(Mount({"--link", link}, link));
    sim_.Stop();
    ASSERT_TRUE(
        sim_.Start({"--store", store_.string(), "--link", link, "--imei", "351756051523999"}));
    fs::path log = dir_.path() / "mount.log";
    UntilAnswering([&] { return ReadFileBytes(log).find("another phone") != std::string::npos; });
    EXPECT_NE(ReadFileBytes(log).find("another phone (IMEI 351756051523999) answers"),
              std::string::npos)
        << ReadFileBytes(log);
    Shell ls = Run("ls \"$M/Audios\"");
    EXPECT_NE(ls.status, 0);
    EXPECT_NE(ls.out.find("Input/output error"), std::string::npos) << ls.out;
}

// A phone that comes and goes every second or two: no call hangs, and every copy is either
// refused or whole.
TEST_F(MountTest, AFlappingPhoneNeverHangsAndNeverGivesWrongData) {
    std::string link = (dir_.path() / "phone").string();
    std::vector<std::string> args{"--store", store_.string(), "--link", link};
    ASSERT_NO_FATAL_FAILURE(Mount({"--link", link}, link));
    std::string beep = ReadFileBytes(store_ / "Audios/Beep.wav");
    for (int flap = 0; flap < 4; ++flap) {
        sim_.Stop();
        for (int i = 0; i < 3; ++i) {
            Shell cp = Run("rm -f got.wav; cp \"$M/Audios/Beep.wav\" got.wav");
            if (cp.status == 0) {
                EXPECT_EQ(ReadFileBytes(dir_.path() / "got.wav"), beep);
            } else {
                EXPECT_FALSE(fs::exists(dir_.path() / "got.wav"));
            }
        }
        ASSERT_TRUE(sim_.Start(args));
        UntilAnswering([&] { return Run("cp \"$M/Audios/Beep.wav\" got.wav").status == 0; });
        EXPECT_EQ(ReadFileBytes(dir_.path() / "got.wav"), beep) << flap;
    }
    EXPECT_TRUE(Mounted());
}

// A picture uploaded without a phone thumbnail, and a backup of everything: every name listed
// is read, so cp and rsync end in success with all the phone holds.
TEST_F(MountTest, CopiesOfTheWholeTreeMeetNoNameThatCannotBeRead) {
    WriteBytes(dir_.path() / "copy.jpg", RandomBytes(3000, 6));
    ASSERT_NO_FATAL_FAILURE(Mount());
    ASSERT_EQ(Run("cp copy.jpg \"$M/Images/Copy.jpg\"").status, 0);
    ASSERT_FALSE(fs::exists(store_ / "Images/Thumbnails/Copy.jpg.jpg"));

    Shell cp = Run("cp -r \"$M/Images\" out");
    EXPECT_EQ(cp.status, 0) << cp.out;
    EXPECT_EQ(ReadFileBytes(dir_.path() / "out/Copy.jpg"), ReadFileBytes(dir_.path() / "copy.jpg"));
    EXPECT_FALSE(fs::exists(dir_.path() / "out/.thumbnails/Copy.jpg.jpg"));
    for (const auto& entry : fs::directory_iterator(store_ / "Images/Thumbnails")) {
        fs::path name = entry.path().filename();
        EXPECT_EQ(ReadFileBytes(dir_.path() / "out/.thumbnails" / name),
                  ReadFileBytes(entry.path()))
            << name;
    }

    if (std::system("command -v rsync >/dev/null 2>&1") != 0) GTEST_SKIP() << "no rsync here";
    Shell rsync = Run("rsync -a \"$M/\" bk/");
    EXPECT_EQ(rsync.status, 0) << rsync.out;
    EXPECT_EQ(ReadFileBytes(dir_.path() / "bk/Custom/Flip Tone 2.mid"),
              ReadFileBytes(store_ / "FlipTone/fliptone2.mid"));
    EXPECT_EQ(ReadFileBytes(dir_.path() / "bk/Audios/Chime.wav"),
              ReadFileBytes(store_ / "Audios/Chime.wav"));
    EXPECT_EQ(Run("ls bk/Custom | wc -l; ls -A bk/Videos/.thumbnails | wc -l").out, "18\n2\n");
    EXPECT_EQ(sim_.Complaints(), std::vector<std::string>{});
}

// Custom/ lists only the tones the phone answered for: a listing downloads those not asked
// for yet, and only the first listing pays.
TEST_F(MountTest, CustomListsTheTonesThePhoneHolds) {
    fs::remove(store_ / "Midis/failure.mid");
    ASSERT_NO_FATAL_FAILURE(Mount());
    size_t before = sim_.Requests().size();
    auto start = std::chrono::steady_clock::now();
    Shell ls = Run("ls \"$M/Custom\"");
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    size_t exchanges = sim_.Requests().size() - before;
    std::cout << "[ figure   ] listing Custom: " << exchanges << " exchanges, " << took.count()
              << " ms\n";
    RecordProperty("custom_listing_exchanges", static_cast<int>(exchanges));
    RecordProperty("custom_listing_ms", static_cast<int>(took.count()));
    EXPECT_EQ(ls.status, 0) << ls.out;
    EXPECT_EQ(ls.out.find("Failure Tone.mid"), std::string::npos) << ls.out;
    EXPECT_NE(ls.out.find("Success Tone.mid"), std::string::npos) << ls.out;
    before = sim_.Requests().size();
    EXPECT_EQ(Run("cat \"$M/Custom/\"* | wc -c").status, 0);
    EXPECT_EQ(sim_.Requests().size(), before) << "the listing's downloads were not kept";
    // Still there by name, to be written.
    WriteBytes(dir_.path() / "fail.mid", "MThd" + RandomBytes(500, 7));
    EXPECT_EQ(Run("cp fail.mid \"$M/Custom/Failure Tone.mid\"").status, 0);
    EXPECT_EQ(ReadFileBytes(store_ / "Midis/failure.mid"), ReadFileBytes(dir_.path() / "fail.mid"));
}

// sed -i writes a temporary beside the file and renames it over the file.
TEST_F(MountTest, SedInPlaceChangesTheFileAndLeavesNothingElse) {
    WriteBytes(store_ / "Audios/note.txt", "hello phone\n");
    ASSERT_NO_FATAL_FAILURE(Mount());
    Shell sed = Run("sed -i s/hello/goodbye/ \"$M/Audios/note.txt\"");
    EXPECT_EQ(sed.status, 0) << sed.out;
    EXPECT_EQ(ReadFileBytes(store_ / "Audios/note.txt"), "goodbye phone\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(store_ / "Audios")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Beep.wav", "Chime.wav", "Doorbell.mid",
                                               "Ringing.mid", "Silence.mp3", "note.txt"}));
    EXPECT_EQ(Run("cat \"$M/Audios/note.txt\"").out, "goodbye phone\n");
    Shell python =
        Run("python3 -c \"import os; open(\\\"$M/Audios/n.tmp\\\", \\\"w\\\").write(\\\"by "
            "python\\\"); "
            "os.replace(\\\"$M/Audios/n.tmp\\\", \\\"$M/Audios/note.txt\\\")\"");
    EXPECT_EQ(python.status, 0) << python.out;
    EXPECT_EQ(ReadFileBytes(store_ / "Audios/note.txt"), "by python");
    EXPECT_FALSE(fs::exists(store_ / "Audios/n.tmp"));
}

// Content the phone cannot use is refused at close, and never sent.
TEST_F(MountTest, AWavOntoAMidiToneAndANonJarAreRefused) {
    WriteBytes(dir_.path() / "notes.txt", "not an application");
    const std::string tone = ReadFileBytes(store_ / "MessageTone/Message1.mid");
    ASSERT_NO_FATAL_FAILURE(Mount());
    struct Case {
        std::string command;
    } cases[] = {
        {"cp \"$M/Audios/Chime.wav\" \"$M/Custom/SMS Tone 1.mid\""},
        {"cp notes.txt \"$M/Java/Notes.jar\""},
    };
    for (const Case& c : cases) {
        Shell cp = Run(c.command);
        EXPECT_NE(cp.status, 0) << c.command;
        EXPECT_NE(cp.out.find("Invalid argument"), std::string::npos) << cp.out;
    }
    EXPECT_EQ(ReadFileBytes(store_ / "MessageTone/Message1.mid"), tone);
    EXPECT_FALSE(fs::exists(store_ / "Java/02.jar"));
    std::string log = ReadFileBytes(dir_.path() / "mount.log");
    EXPECT_NE(log.find("the tone is MIDI, the file is WAV"), std::string::npos) << log;
    EXPECT_EQ(Run("ls \"$M/Java\" | grep -c Notes").out, "0\n");
}

// SIGINT while a long file comes down: the download breaks off after the exchange under way,
// the closing packet goes out, and the port is free for the next program at once.
TEST_F(MountTest, SigintDuringALongReadExits130AndFreesThePort) {
    WriteBytes(store_ / "Audios/Long.bin", RandomBytes(400000, 3));
    ASSERT_NO_FATAL_FAILURE(Mount({"--baud", "115200"}));
    size_t before = sim_.Requests().size();
    FILE* copy = popen(("cd '" + dir_.path().string() + "' && timeout 60 cp '" +
                        (mnt_ / "Audios/Long.bin").string() + "' long.bin 2>&1")
                           .c_str(),
                       "r");
    ASSERT_NE(copy, nullptr);
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (sim_.Requests().size() < before + 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(kill(mountPid_, SIGINT), 0);
    EXPECT_EQ(WaitForExit(), 130) << ReadFileBytes(dir_.path() / "mount.log");
    std::string said;
    char chunk[256];
    while (fgets(chunk, sizeof chunk, copy)) said += chunk;
    EXPECT_NE(pclose(copy), 0) << said;
    EXPECT_TRUE(sim_.WaitForRequest(kClosingPacket));
    EXPECT_FALSE(Mounted());
    CliRun info = RunCli(sim_.path(), "info", dir_.path() / "cli");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("IMEI: ", 0), 0u) << info.out;
}
