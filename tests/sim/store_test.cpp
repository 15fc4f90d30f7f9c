// The simulator's file store: names resolve inside the store and nowhere else.

#include <gtest/gtest.h>

#include <fstream>

#include "sim/block_writer.h"
#include "sim/file_store.h"
#include "sim_process.h"

namespace {

namespace fs = std::filesystem;

// Folder and name passed to Resolve, and the path expected under the root.
struct Resolution {
    const char* folder;
    const char* name;
    const char* expected;  // relative to the root; null when refused
};

class ResolveTest : public ::testing::TestWithParam<Resolution> {};

TEST_P(ResolveTest, StaysInsideTheStore) {
    sim::FileStore store("/store");
    auto path = store.Resolve(GetParam().folder, GetParam().name);
    if (GetParam().expected) {
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, fs::path("/store") / GetParam().expected);
    } else {
        EXPECT_FALSE(path) << *path;
    }
}

// The cases show that ".." may leave the folder but not the root ("../MessageTone/…" lands beside
// Audios, "../.." is refused), that "." and doubled slashes collapse, that a leading "/" stays
// inside the folder, and that an empty name or ".." as the folder is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, ResolveTest,
    ::testing::Values(Resolution{"Audios", "Ringing.mid", "Audios/Ringing.mid"},
                      Resolution{"Images", "Thumbnails/a.jpg.jpg", "Images/Thumbnails/a.jpg.jpg"},
                      Resolution{"Audios", "../MessageTone/Message1.mid",
                                 "MessageTone/Message1.mid"},
                      Resolution{"Audios", "./x//y", "Audios/x/y"},
                      Resolution{"Audios", "../../etc/passwd", nullptr},
                      Resolution{"Audios", "../..", nullptr}, Resolution{"Audios", "..", nullptr},
                      Resolution{"..", "x", nullptr},
                      Resolution{"Audios", "/etc/passwd", "Audios/etc/passwd"},
                      Resolution{"Audios", "", nullptr}));

// Write makes files only in folders that exist, List gives names in sorted order (a.mid first
// though written second), and Read and Remove refuse a folder.
TEST(FileStoreTest, WritesReadsListsAndRemoves) {
    TempDir dir;
    fs::create_directories(dir.path() / "Audios" / "Sub");
    sim::FileStore store(dir.path());
    EXPECT_TRUE(store.Write("Audios", "b.wav", {1, 2, 3}));
    EXPECT_TRUE(store.Write("Audios", "a.mid", {}));
    EXPECT_FALSE(store.Write("Audios", "NoFolder/c.mid", {1}));  // folders are not made
    EXPECT_EQ(store.List("Audios"), (std::vector<std::string>{"a.mid", "b.wav"}));
    EXPECT_EQ(store.Read("Audios", "b.wav"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(store.Read("Audios", "Sub"));
    EXPECT_TRUE(store.Remove("Audios", "b.wav"));
    // The second removal of the same file fails, since it is gone.
    EXPECT_FALSE(store.Remove("Audios", "b.wav"));
    EXPECT_FALSE(store.Remove("Audios", "Sub"));
}

// A directory link inside Audios points outside the store; reading or writing through it is
// refused.
TEST(FileStoreTest, RefusesToFollowSymbolicLinks) {
    TempDir dir;
    TempDir outside;
    std::ofstream(outside.path() / "secret") << "x";
    fs::create_directories(dir.path() / "Audios");
    fs::create_directory_symlink(outside.path(), dir.path() / "Audios" / "out");
    sim::FileStore store(dir.path());
    EXPECT_FALSE(store.Read("Audios", "out/secret"));
    EXPECT_FALSE(store.Write("Audios", "out/new", {1}));
    // Confirms that the refused write left nothing in the outside folder.
    EXPECT_FALSE(fs::exists(outside.path() / "new"));
}

// Appended blocks stay unseen until Finish; a writer destroyed without Finish leaves the earlier
// file unchanged.
TEST(BlockWriterTest, TheFileAppearsWholeOrNotAtAll) {
    TempDir dir;
    fs::create_directories(dir.path() / "Audios");
    sim::FileStore store(dir.path());
    auto path = store.WritablePath("Audios", "song.mid");
    ASSERT_TRUE(path);
    {
        sim::BlockWriter writer(*path);
        writer.Append({1, 2, 3});
        // An empty block adds nothing, so the file holds exactly 1, 2, 3, 4.
        writer.Append({});
        writer.Append({4});
        EXPECT_FALSE(fs::exists(*path));
        EXPECT_TRUE(writer.Finish());
    }
    EXPECT_EQ(store.Read("Audios", "song.mid"), (std::vector<uint8_t>{1, 2, 3, 4}));
    {
        sim::BlockWriter givenUp(*path);
        givenUp.Append({9, 9});
        // While the unfinished writer is open, List still shows only song.mid.
        EXPECT_EQ(store.List("Audios"), std::vector<std::string>{"song.mid"});
    }
    EXPECT_EQ(store.Read("Audios", "song.mid"), (std::vector<uint8_t>{1, 2, 3, 4}));
    // One entry only: the given-up writer left no extra file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "Audios"), {}), 1);
    // WritablePath refuses a name leaving the root and one whose folder does not exist.
    EXPECT_FALSE(store.WritablePath("Audios", "../../x"));
    EXPECT_FALSE(store.WritablePath("Audios", "Missing/x"));
}

TEST(FileStoreTest, SampleHoldsEveryFolderAndTheExtraPictures) {
    TempDir dir;
    // Twelve extra pictures: Images then lists the eight sample names plus twelve, 20 in all, one
    // of them "Picture 012".
    ASSERT_TRUE(sim::PopulateSample(ZORVAK_SAMPLE_DIR, dir.path(), 12));
    sim::FileStore store(dir.path());
    EXPECT_EQ(store.List("Images").size(), 8u + 12u);
    EXPECT_TRUE(store.Read("Images", "Thumbnails/Picture 012.jpg.jpg"));
    // "../Midis" from Audios reaches a folder beside it in the store.
    EXPECT_TRUE(store.Read("Audios", "../Midis/LowBattery.mid"));
    EXPECT_TRUE(store.Read("Java", "03.jad"));
    EXPECT_EQ(store.List("Videos").size(), 2u);
}

}  // namespace
