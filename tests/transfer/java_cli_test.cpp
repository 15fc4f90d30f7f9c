// zorvak-cli's Java commands against zorvak-phonesim.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../cli/cli_runner.h"
#include "../sim/sim_process.h"
#include "jar_builder.h"

namespace fs = std::filesystem;

namespace {

const std::string kManifest = "Manifest-Version: 1.0\r\nMIDlet-Name: Racer\r\n";

std::string Descriptor(const std::string& name) {
    return "MIDlet-Version: 1.0\r\nMIDlet-Name: " + name + "\r\nMIDlet-Vendor: T\r\n";
}

std::string Read(const fs::path& path) {
    return ReadFileBytes(path);
}

class JavaCli : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(ZORVAK_CLI) || !fs::exists(ZORVAK_PHONESIM)) {
            GTEST_SKIP() << "zorvak-cli or zorvak-phonesim is not built";
        }
        for (const char* folder : {"Audios", "Images", "Videos", "Java"}) {
            fs::create_directories(store.path() / folder);
        }
        for (auto [slot, name] : {std::pair{"00", "Snake"}, {"01", "Chess"}, {"03", "Tetris"}}) {
            WriteFileBytes(java() / (std::string(slot) + ".jad"), Descriptor(name));
            WriteFileBytes(java() / (std::string(slot) + ".jar"), "PK");
            WriteFileBytes(java() / (std::string(slot) + ".mnf"), "m");
        }
        WriteFileBytes(java() / "contentInfo", "i");
        WriteFileBytes(java() / "pushlist", "p");
        jar = (local.path() / "Game.jar").string();
        ASSERT_TRUE(WriteJarWithManifest(jar, kManifest));
    }
    void StartSim() { ASSERT_TRUE(sim.Start({"--store", store.path().string()})); }

    fs::path java() const { return store.path() / "Java"; }

    CliRun Cli(const std::string& arguments) { return RunCli(sim.path(), arguments, local.path()); }

    TempDir store, local;
    SimProcess sim;
    std::string jar;
};

TEST_F(JavaCli, ListsApplicationsBySlot) {
    StartSim();
    CliRun run = Cli("java-ls");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "00\tSnake\n01\tChess\n03\tTetris\n");
}

// Requests 1 to 7 connect, 8 lists the Java folder, 9 to 11 read the descriptors of slots 00,
// 01 and 03, unless the keep-alive's first ping comes in between and moves them on by one.
struct UnreadCase {
    const char* what;
    std::vector<std::string> fault;
    long fewestUnread, mostUnread;
};

class JavaListFaults : public JavaCli, public ::testing::WithParamInterface<UnreadCase> {};

// Every slot is printed, under its descriptor's name when its own could not be read, and the
// command fails naming exactly those slots: never success with slots left out.
TEST_P(JavaListFaults, PrintsEverySlotAndNamesTheUnread) {
    std::vector<std::string> args{"--store", store.path().string()};
    args.insert(args.end(), GetParam().fault.begin(), GetParam().fault.end());
    ASSERT_TRUE(sim.Start(args));
    CliRun run = Cli("--timeout 1 java-ls");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("the phone did not answer in time"), std::string::npos) << run.err;

    const std::pair<std::string, std::string> apps[] = {
        {"00", "Snake"}, {"01", "Chess"}, {"03", "Tetris"}};
    std::string expected, unread;
    for (const auto& [slot, name] : apps) {
        bool read = run.out.find(slot + "\t" + name + "\n") != std::string::npos;
        expected += slot + "\t" + (read ? name : slot + ".jad") + "\n";
        if (!read) unread += (unread.empty() ? "" : ", ") + slot;
    }
    EXPECT_EQ(run.out, expected);
    long unreadCount = unread.empty() ? 0 : std::count(unread.begin(), unread.end(), ',') + 1;
    EXPECT_GE(unreadCount, GetParam().fewestUnread) << run.out;
    EXPECT_LE(unreadCount, GetParam().mostUnread) << run.out;
    EXPECT_NE(run.err.find(unread + ": "), std::string::npos) << unread << " / " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, JavaListFaults,
    ::testing::Values(
        // The phone answers one descriptor late and then in step again: the rest have names.
        UnreadCase{"late", {"--late-reply", "10:1500"}, 1, 1},
        // The phone is gone after one descriptor: two go unanswered, the rest are not asked.
        UnreadCase{"gone", {"--silent-after", "9"}, 2, 3}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(JavaCli, InstallsAJarIntoTheLowestFreeSlot) {
    StartSim();
    CliRun run = Cli("java-install " + jar);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "installed in slot 02\n");
    EXPECT_EQ(Read(java() / "02.jar"), Read(jar));
    EXPECT_EQ(Read(java() / "02.mnf"), kManifest);
    EXPECT_EQ(Read(java() / "02.jad"), kManifest);
    EXPECT_FALSE(fs::exists(java() / "contentInfo"));
    EXPECT_FALSE(fs::exists(java() / "pushlist"));
}

TEST_F(JavaCli, OverwritesTheSlotGiven) {
    WriteFileBytes(local.path() / "Game.jad", Descriptor("Racer"));
    StartSim();
    CliRun run = Cli("java-install --slot 1 " + jar + " " + (local.path() / "Game.jad").string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "installed in slot 01\n");
    EXPECT_EQ(Read(java() / "01.jar"), Read(jar));
    EXPECT_EQ(Read(java() / "01.jad"), Descriptor("Racer"));
    EXPECT_EQ(Read(java() / "01.mnf"), kManifest);
}

TEST_F(JavaCli, RefusesBadArgumentsBeforeTouchingThePhone) {
    WriteFileBytes(local.path() / "README", "no extension");
    StartSim();
    CliRun noExtension = Cli("java-install " + jar + " " + (local.path() / "README").string());
    EXPECT_EQ(noExtension.status, 1);
    EXPECT_FALSE(fs::exists(java() / "02.jar"));
    EXPECT_TRUE(fs::exists(java() / "contentInfo"));
    EXPECT_EQ(Cli("java-install --slot 64 " + jar).status, 2);
    EXPECT_EQ(Cli("java-rm x").status, 2);
    EXPECT_EQ(Cli("java-install " + local.path().string()).status, 1);  // a folder
}

long Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// A file to be installed as the JAR must be an archive: a cut or mistaken one is refused in one
// line, with nothing sent, whatever its extension's case and wherever it is installed.
TEST_F(JavaCli, AJarThatIsNoArchiveIsRefusedWithNothingSent) {
    const std::string tiny = (local.path() / "Tiny.JAR").string();
    WriteFileBytes(tiny, "PK");
    StartSim();
    for (const std::string& arguments : {"java-install " + tiny, "java-install --slot 1 " + tiny,
                                         "java-install " + jar + " " + tiny}) {
        CliRun run = Cli(arguments);
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(tiny), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(java() / "02.jar"));
    EXPECT_FALSE(fs::exists(java() / "02.JAR"));
    EXPECT_EQ(Read(java() / "01.jar"), "PK");
    EXPECT_TRUE(fs::exists(java() / "contentInfo"));
    EXPECT_TRUE(fs::exists(java() / "pushlist"));
}

TEST_F(JavaCli, TheSameApplicationTwiceNeedsForce) {
    const std::string racer = (local.path() / "Racer.jar").string();
    ASSERT_TRUE(WriteJarWithManifest(racer, "MIDlet-Name: Racer\r\nMIDlet-Version: 2.0\r\n"));
    StartSim();
    CliRun first = Cli("java-install " + racer);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "installed in slot 02\n");
    WriteFileBytes(java() / "contentInfo", "i");

    CliRun again = Cli("java-install " + racer);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(Lines(again.err), 1) << again.err;
    EXPECT_NE(again.err.find("Racer 2.0 is already installed in slot 02"), std::string::npos)
        << again.err;
    EXPECT_FALSE(fs::exists(java() / "04.jar"));
    EXPECT_TRUE(fs::exists(java() / "contentInfo"));

    // Another version is another install; overwriting the copy's own slot is no second copy.
    CliRun itself = Cli("java-install --slot 2 " + racer);
    EXPECT_EQ(itself.status, 0) << itself.err;
    CliRun forced = Cli("java-install --force " + racer);
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "installed in slot 04\n");
    EXPECT_EQ(Read(java() / "04.jar"), Read(racer));
}

// Requests 1 to 7 connect, 8 lists the Java folder, 9 reads 00.jad; the phone answers nothing
// from 9 on. An install whose check could not be made is no install and no success.
TEST_F(JavaCli, AnInstallWhoseCheckWasLeftUnansweredFails) {
    const std::string racer = (local.path() / "Racer.jar").string();
    ASSERT_TRUE(WriteJarWithManifest(racer, "MIDlet-Name: Racer\r\nMIDlet-Version: 2.0\r\n"));
    ASSERT_TRUE(sim.Start({"--store", store.path().string(), "--silent-after", "9"}));
    CliRun run = Cli("--timeout 1 java-install " + racer);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("did not answer in time"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(java() / "02.jar"));
}

// The descriptor given names the application: Snake 1.0 is in slot 00 already.
TEST_F(JavaCli, TheGivenDescriptorNamesTheApplicationChecked) {
    const std::string jad = (local.path() / "Snake.jad").string();
    WriteFileBytes(jad, Descriptor("Snake"));
    StartSim();
    CliRun run = Cli("java-install " + jar + " " + jad);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("slot 00"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(java() / "02.jar"));
    EXPECT_EQ(Cli("java-install -f " + jar + " " + jad).status, 0);
    EXPECT_EQ(Read(java() / "02.jad"), Descriptor("Snake"));
}

TEST_F(JavaCli, RemovesASlotAndResetsTheIndex) {
    StartSim();
    CliRun run = Cli("java-rm 3");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* name : {"03.jar", "03.jad", "03.mnf", "contentInfo", "pushlist"}) {
        EXPECT_FALSE(fs::exists(java() / name)) << name;
    }
    EXPECT_TRUE(fs::exists(java() / "01.jar"));
    CliRun empty = Cli("java-rm 05");
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("no Java application in slot 05"), std::string::npos) << empty.err;
}

// Requests 1 to 7 connect, 8 deletes 03.jar; the phone answers nothing after it. A removal cut
// short is not "no application there", and never success.
TEST_F(JavaCli, ARemovalTheStoppedPhoneCutShortFails) {
    ASSERT_TRUE(sim.Start({"--store", store.path().string(), "--silent-after", "8"}));
    CliRun run = Cli("--timeout 1 java-rm 3");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("slot 03 not wholly removed"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no Java application"), std::string::npos) << run.err;
}

// Requests 1 to 7 connect, 8 to 10 upload the JAR and the manifest and descriptor made from it;
// the index reset is left unanswered. The install is there, and the command says what is not.
TEST_F(JavaCli, AnInstallWhoseIndexWasNotResetFails) {
    ASSERT_TRUE(sim.Start({"--store", store.path().string(), "--silent-after", "10"}));
    CliRun run = Cli("--timeout 1 java-install --slot 5 " + jar);
    EXPECT_EQ(run.status, 1) << run.out;
    // The keep-alive's first ping may take one of the ten answers, and an upload goes unanswered.
    if (run.err.find("Java/05.") == std::string::npos) {
        EXPECT_NE(run.err.find("index files were not reset"), std::string::npos) << run.err;
    }
}

TEST_F(JavaCli, SixtyFourApplicationsAreTheMost) {
    for (int slot = 0; slot < 64; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.jad", slot);
        WriteFileBytes(java() / name, Descriptor("App"));
    }
    StartSim();
    CliRun run = Cli("java-install " + jar);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("64 Java applications"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(java() / "contentInfo"));
}

}  // namespace

namespace {

// Waits up to 20 s for the phone to hold path.
bool WaitForFile(const fs::path& path) {
    for (int tries = 0; tries < 200; ++tries) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Ctrl-C between the files of an install into a free slot: what went up of the slot is taken
// away again, so the phone never lists half an application.
TEST_F(JavaCli, AnInstallStoppedBetweenItsFilesLeavesTheSlotFree) {
    ASSERT_TRUE(sim.Start({"--store", store.path().string(), "--baud", "9600"}));
    WriteFileBytes(local.path() / "Game.jad", Descriptor("Big") + std::string(60000, '#'));
    CliChild install({"--port", sim.path(), "java-install", "Game.jar", "Game.jad"}, local.path());
    ASSERT_TRUE(WaitForFile(java() / "02.jar"));
    install.Signal(SIGINT);
    CliRun run = install.Wait();
    EXPECT_EQ(run.status, 130) << run.err;
    CliRun after = Cli("java-ls");
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, "00\tSnake\n01\tChess\n03\tTetris\n");
    for (const char* file : {"02.jar", "02.jad", "02.mnf"}) {
        EXPECT_FALSE(fs::exists(java() / file)) << file;
    }
}

}  // namespace
