/*
 * Checks the Java slot helpers. FindFreeJavaSlot picks the lowest free slot from a list of used
 * slots. FindJavaSlotByName and JavaSlotOfItem look a slot up in fixed-size name and slot tables,
 * and UsedJavaSlots, UsedJavaSlotsFromListing and JavaSlotFromDescriptorName turn listed items and
 * two-digit descriptor names into slots. Other tests cover naming the files of an install after
 * their slot and reading a JAR's manifest. Several tests pass the vectors that UsedJavaSlots and
 * UsedJavaSlotsFromListing return straight into FindFreeJavaSlot, so each pair is checked
 * together. The JarManifest fixture builds real archives with the jar_builder helpers in a
 * temporary folder for each test, then patches or corrupts them to reach the failure paths.
 */
#include "phone/java_slots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/transfer/jar_builder.h"

namespace fs = std::filesystem;

namespace {

// One case: the slots already taken, in any order and possibly out of range, and the lowest slot
// none of them holds.
struct FreeSlotCase {
    std::vector<int> slots;
    int expected;
};

class FindFreeJavaSlotTest : public ::testing::TestWithParam<FreeSlotCase> {};

TEST_P(FindFreeJavaSlotTest, GivesTheLowestSlotNoEntryHolds) {
    const FreeSlotCase& c = GetParam();
    // The empty case passes data() of an empty vector with a count of 0, so the function must not
    // read through the pointer when the count is zero.
    EXPECT_EQ(FindFreeJavaSlot(c.slots.data(), static_cast<int>(c.slots.size())), c.expected);
}

// Builds a strictly descending list from count-1 down to 0 that skips one slot. For example,
// AllBut(40, 64) gives the 63 entries 63..41 and 39..0, so the lowest free slot is 40.
std::vector<int> AllBut(int missing, int count) {
    std::vector<int> slots;
    for (int s = count - 1; s >= 0; --s) {
        if (s != missing) slots.push_back(s);
    }
    return slots;
}

// {0,1,3} leaves the gap 2, and {1,2} leaves 0 free. In {2,1,0} slot 0 appears only last, so after
// seeing it a single forward scan has already passed 1 and 2. In {-1,0,99} the entries -1 and 99
// are ignored, so 1 is the answer.
INSTANTIATE_TEST_SUITE_P(Cases, FindFreeJavaSlotTest,
                         ::testing::Values(FreeSlotCase{{0, 1, 3}, 2}, FreeSlotCase{{1, 2}, 0},
                                           FreeSlotCase{{}, 0},
                                           // Unordered entries need more than one pass.
                                           FreeSlotCase{{2, 1, 0}, 3},
                                           FreeSlotCase{{3, 2, 1, 0, 5}, 4},
                                           // 63 applications listed in reverse, slot 40 free.
                                           FreeSlotCase{AllBut(40, 64), 40},
                                           // Entries that are no slot never block one.
                                           FreeSlotCase{{-1, 0, 99}, 1}));

// With a count of 2 only 0 and 1 are seen, so 2 is free even though the array also holds 2 and 3.
TEST(FindFreeJavaSlot, ReadsOnlyTheFirstMEntries) {
    int slots[4] = {0, 1, 2, 3};
    EXPECT_EQ(FindFreeJavaSlot(slots, 2), 2);
}

// Tables of kJavaSlotCount rows, zeroed first. Rows 0 to 2 are filled, and "Snake" appears twice,
// in row 0 with slot 4 and in row 2 with slot 9. Every other row has an empty name and slot 0.
class SlotTable : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(names, 0, sizeof names);
        std::memset(slots, 0, sizeof slots);
        Row(0, "Snake", 4);
        Row(1, "Chess", 7);
        Row(2, "Snake", 9);
    }
    void Row(int k, const char* name, int slot) {
        // At most kJavaNameRowSize-1 characters are copied, so the zero left by the memset in the
        // last byte always ends the name.
        std::strncpy(names[k], name, kJavaNameRowSize - 1);
        slots[k] = slot;
    }
    char names[kJavaSlotCount][kJavaNameRowSize];
    int slots[kJavaSlotCount];
};

TEST_F(SlotTable, FindsTheFirstRowOfAName) {
    EXPECT_EQ(FindJavaSlotByName(names, slots, "Chess"), 7);
    // The first matching row wins: row 0's slot 4, not row 2's slot 9.
    EXPECT_EQ(FindJavaSlotByName(names, slots, "Snake"), 4);
}

TEST_F(SlotTable, NameWithoutRowGivesMinusOne) {
    // Matching is exact and case-sensitive, so "chess" misses "Chess". A descriptor-style name is
    // not parsed by this lookup.
    EXPECT_EQ(FindJavaSlotByName(names, slots, "chess"), -1);
    EXPECT_EQ(FindJavaSlotByName(names, slots, "12.jad"), -1);
    EXPECT_EQ(FindJavaSlotByName(names, slots, std::string(70, 'x').c_str()), -1);
}

TEST_F(SlotTable, SearchStopsAtTheRowsGiven) {
    // Row 63 is reached by the default search, while a count of 1 limits the search to row 0, so
    // "Chess" in row 1 is not found.
    Row(63, "Last", 33);
    EXPECT_EQ(FindJavaSlotByName(names, slots, "Last"), 33);
    EXPECT_EQ(FindJavaSlotByName(names, slots, "Chess", 1), -1);
}

TEST_F(SlotTable, ItemWithoutRowCountsByItsDescriptorName) {
    // Rows 0 and 1 are valid; row 2 is stale (slot 9) and stands behind an item shown under
    // its descriptor's file name because the phone did not deliver it.
    std::vector<int> used = UsedJavaSlots(slots, {"Snake", "Chess", "02.jad"});
    // "Snake" takes row 0's slot 4 and "Chess" takes row 1's 7. "02.jad" gives 2 from its own name
    // rather than the stale 9 in row 2.
    EXPECT_EQ(used, (std::vector<int>{4, 7, 2}));
    EXPECT_EQ(FindFreeJavaSlot(used.data(), 3), 0);
    Row(0, "Snake", 0);
    // Now row 0 holds slot 0, and "01.jad" gives 1 from its name although row 1 holds 7. The used
    // slots are {0,1,2}, so 3 is the first free slot.
    used = UsedJavaSlots(slots, {"Snake", "01.jad", "02.jad"});
    EXPECT_EQ(FindFreeJavaSlot(used.data(), 3), 3);
}

TEST_F(SlotTable, SlotOfItem) {
    // Row 1's slot is 7. "05.jad" gives 5 from its name, ignoring row 2's 9. Index 64 with a plain
    // name gives -1, and so does slot 77, which lies outside 0..63.
    EXPECT_EQ(JavaSlotOfItem(slots, 1, "Chess"), 7);
    EXPECT_EQ(JavaSlotOfItem(slots, 2, "05.jad"), 5);
    EXPECT_EQ(JavaSlotOfItem(slots, 64, "Beyond"), -1);
    slots[3] = 77;
    EXPECT_EQ(JavaSlotOfItem(slots, 3, "Odd"), -1);
}

TEST(JavaSlotFromDescriptorName, OnlyTwoDigitsAndJad) {
    // Only exactly two decimal digits, a value up to 63 and the lowercase extension ".jad" are
    // accepted. A one-digit number, upper case, letters, ".jar" or a plain name all give -1.
    EXPECT_EQ(JavaSlotFromDescriptorName("07.jad"), 7);
    EXPECT_EQ(JavaSlotFromDescriptorName("63.jad"), 63);
    EXPECT_EQ(JavaSlotFromDescriptorName("64.jad"), -1);
    EXPECT_EQ(JavaSlotFromDescriptorName("7.jad"), -1);
    EXPECT_EQ(JavaSlotFromDescriptorName("07.JAD"), -1);
    EXPECT_EQ(JavaSlotFromDescriptorName("ab.jad"), -1);
    EXPECT_EQ(JavaSlotFromDescriptorName("07.jar"), -1);
    EXPECT_EQ(JavaSlotFromDescriptorName("Snake"), -1);
}

struct NamingCase {
    int slot;
    const char* path;
    // A null expected name marks a file that SlotPhoneName refuses.
    const char* expected;  // null: the file is not installed
};

class SlotPhoneNameTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(SlotPhoneNameTest, NamesTheFileAfterTheSlot) {
    const NamingCase& c = GetParam();
    // The sentinel shows that a refused file leaves the output string unwritten.
    std::string name = "untouched";
    bool named = SlotPhoneName(c.slot, c.path, &name);
    if (c.expected == nullptr) {
        EXPECT_FALSE(named);
        EXPECT_EQ(name, "untouched");
    } else {
        EXPECT_TRUE(named);
        EXPECT_EQ(name, c.expected);
    }
}

// The extension keeps its case ("Game.JAR" becomes "05.JAR"), and a manifest in any case becomes
// ".mnf". The text after the last dot of the whole path is used, so "v1.2/README" yields
// "05.2/README". An extension of 28 characters is accepted and one of 29 is refused. Slots 64 and
// -1 are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotPhoneNameTest,
    ::testing::Values(
        NamingCase{7, "/home/u/Game.jar", "07.jar"}, NamingCase{5, "/home/u/Game.JAR", "05.JAR"},
        NamingCase{5, "/home/u/META-INF/MANIFEST.MF", "05.mnf"},
        NamingCase{5, "/home/u/manifest.Mf", "05.mnf"},
        NamingCase{5, "/home/u/notes.txt", "05.txt"}, NamingCase{12, "/home/u/Game.jad", "12.jad"},
        // A dot in a folder name counts when the file has none.
        NamingCase{5, "/home/u/v1.2/README", "05.2/README"},
        NamingCase{5, "/home/u/README", nullptr},
        NamingCase{5, "/home/u/a.12345678901234567890123456789", nullptr},
        NamingCase{5, "/home/u/a.1234567890123456789012345678", "05.1234567890123456789012345678"},
        NamingCase{64, "/home/u/Game.jar", nullptr}, NamingCase{-1, "/home/u/Game.jar", nullptr}));

TEST(JavaInstallSeen, NotesByExtensionIgnoringCase) {
    // A fresh set needs a manifest and, for slot 5, derives both "05.mnf" and "05.jad".
    JavaInstallSeen seen;
    EXPECT_TRUE(seen.NeedsManifest());
    EXPECT_EQ(seen.DerivedFiles(5), (std::vector<std::string>{"05.mnf", "05.jad"}));
    seen.Note(".JAR", "/a/One.JAR");
    // The extension is matched without regard to case, and a later JAR replaces the path of an
    // earlier one.
    seen.Note(".jar", "/a/Two.jar");
    EXPECT_EQ(seen.jarPath(), "/a/Two.jar");
    seen.Note(".JAD", "/a/Two.JAD");
    EXPECT_TRUE(seen.descriptorGiven());
    // A given descriptor removes "05.jad" from the derived files; the ".txt" noted next changes
    // nothing.
    EXPECT_EQ(seen.DerivedFiles(5), (std::vector<std::string>{"05.mnf"}));
    seen.Note(".txt", "/a/notes.txt");
    seen.Note(".mnf", "/a/MANIFEST.MF");
    // A noted manifest ends the need for one, so nothing is left to derive.
    EXPECT_FALSE(seen.NeedsManifest());
    EXPECT_TRUE(seen.DerivedFiles(5).empty());
}

TEST(JavaSlotFiles, DeletionSetAndIndex) {
    // Each slot owns its three files, named with two digits.
    EXPECT_EQ(JavaSlotFiles(3), (std::vector<std::string>{"03.jar", "03.jad", "03.mnf"}));
    EXPECT_EQ(JavaSlotFiles(42), (std::vector<std::string>{"42.jar", "42.jad", "42.mnf"}));
    EXPECT_EQ(JavaIndexFiles(), (std::vector<std::string>{"contentInfo", "pushlist"}));
}

class JarManifest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep concurrent runs and separate tests out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("zorvak-jar-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        jar = (dir / "Game.jar").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Text(const std::vector<uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }

    fs::path dir;
    std::string jar;
    // CRLF line endings stay in place, and the tests compare the read bytes exactly.
    const std::string manifest =
        "Manifest-Version: 1.0\r\nMIDlet-Name: Snake\r\nMIDlet-Version: 1.0\r\n";
};

TEST_F(JarManifest, ReadsTheManifestOfARealJar) {
    ASSERT_TRUE(WriteJarWithManifest(jar, manifest));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadJarManifest(jar, &bytes));
    EXPECT_EQ(Text(bytes), manifest);
}

TEST_F(JarManifest, FindsTheEntryWithoutRegardToCase) {
    ASSERT_TRUE(WriteJar(jar, {{"meta-inf/manifest.mf", manifest}}));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadJarManifest(jar, &bytes));
    EXPECT_EQ(Text(bytes), manifest);
}

TEST_F(JarManifest, NoManifestNoArchiveNoFile) {
    // The vector is filled beforehand to show that a failed read empties it.
    std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(WriteJar(jar, {{"Game.class", "x"}}));
    EXPECT_FALSE(ReadJarManifest(jar, &bytes));
    EXPECT_TRUE(bytes.empty());
    std::string notZip = (dir / "plain.jar").string();
    FILE* f = std::fopen(notZip.c_str(), "wb");
    std::fputs("not an archive", f);
    std::fclose(f);
    EXPECT_FALSE(ReadJarManifest(notZip, &bytes));
    EXPECT_FALSE(ReadJarManifest((dir / "missing.jar").string(), &bytes));
}

TEST_F(JarManifest, HugeDeclaredSizeIsRefusedWithoutAllocating) {
    ASSERT_TRUE(WriteJarWithManifest(jar, manifest));
    // The patched declared size, just under 4 GiB, must be rejected without reserving that much
    // memory, and the output must stay empty.
    ASSERT_TRUE(PatchUncompressedSize(jar, "META-INF/MANIFEST.MF", 0xFFFFFFF0u));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadJarManifest(jar, &bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(JarManifest, ShortReadKeepsOnlyTheBytesRead) {
    // A stored entry that declares more than it holds: the read ends at its real end.
    ASSERT_TRUE(WriteJar(jar, {{"META-INF/MANIFEST.MF", manifest}}, /*stored=*/true));
    // The declared size is 500 bytes more than the stored data, yet the read still returns just
    // the real manifest.
    ASSERT_TRUE(PatchUncompressedSize(jar, "META-INF/MANIFEST.MF",
                                      static_cast<uint32_t>(manifest.size() + 500)));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadJarManifest(jar, &bytes));
    EXPECT_EQ(Text(bytes), manifest);
}

TEST_F(JarManifest, CorruptDataIsNoManifest) {
    ASSERT_TRUE(WriteJarWithManifest(jar, manifest + std::string(2000, 'x')));
    // Damaged entry data counts as no manifest: the call returns false with empty output.
    ASSERT_TRUE(CorruptEntryData(jar, "META-INF/MANIFEST.MF"));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadJarManifest(jar, &bytes));
    EXPECT_TRUE(bytes.empty());
}

void WriteText(const fs::path& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// FirstJarNotAnArchive returns the first path in list order that has a JAR extension in any case
// and is not an archive, or "" if there is none. A two-byte "PK" file fails that test, while a
// text file without a JAR extension is never examined.
TEST_F(JarManifest, AJarThatIsNoArchiveIsFoundByItsBytes) {
    ASSERT_TRUE(WriteJarWithManifest(jar, manifest));
    const std::string twoBytes = (dir / "Tiny.JAR").string();
    WriteText(twoBytes, "PK");
    const std::string text = (dir / "notes.txt").string();
    WriteText(text, "not an archive either, but no JAR");
    EXPECT_EQ(FirstJarNotAnArchive({jar, text}), "");
    EXPECT_EQ(FirstJarNotAnArchive({text, jar, twoBytes}), twoBytes);
    // A manifest-less archive is still an archive.
    ASSERT_TRUE(WriteJar(jar, {{"Game.class", "x"}}));
    EXPECT_EQ(FirstJarNotAnArchive({jar}), "");
}

TEST_F(JarManifest, TheGivenDescriptorNamesTheInstallBeforeTheManifest) {
    ASSERT_TRUE(WriteJarWithManifest(jar, manifest));
    const std::string jad = (dir / "Game.JAD").string();
    WriteText(jad, "MIDlet-Name: Racer\r\nMIDlet-Version: 2.0\r\n");
    EXPECT_EQ(JavaAppIdOfInstall({jar}), (JavaAppId{"Snake", "1.0"}));
    // A descriptor with both name and version wins over the manifest, whatever order the paths
    // come in.
    EXPECT_EQ(JavaAppIdOfInstall({jar, jad}), (JavaAppId{"Racer", "2.0"}));
    // A descriptor without a version leaves the name to the manifest.
    WriteText(jad, "MIDlet-Name: Racer\r\n");
    EXPECT_EQ(JavaAppIdOfInstall({jad, jar}), (JavaAppId{"Snake", "1.0"}));
    ASSERT_TRUE(WriteJar(jar, {{"Game.class", "x"}}));
    // Once the manifest is gone too, the name without a version cannot identify the install.
    EXPECT_EQ(JavaAppIdOfInstall({jar, jad}), std::nullopt);
}

}  // namespace

// Any file of a slot marks it used, whether .jad, .jar or .mnf, and the extension matches in any
// case. The result is ascending with each slot once. Index files, one- or three-digit names,
// letters, names without an extension and slot 99 are ignored.
TEST(UsedJavaSlotsFromListing, EveryFileOfASlotCounts) {
    struct Case {
        std::vector<std::string> names;
        std::vector<int> used;
        int free;
    };
    const std::vector<Case> cases = {
        {{}, {}, 0},
        {{"contentInfo", "pushlist"}, {}, 0},
        {{"00.jad", "00.jar", "01.jad", "03.jar"}, {0, 1, 3}, 2},
        {{"02.mnf", "00.jar", "01.JAR"}, {0, 1, 2}, 3},
        {{"5.jad", "100.jad", "ab.jad", "07", "07.", "99.jad"}, {}, 0},
        {{"63.jad", "00.jad"}, {0, 63}, 1},
    };
    for (const Case& c : cases) {
        std::vector<int> used = UsedJavaSlotsFromListing(c.names);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(FindFreeJavaSlot(used.data(), static_cast<int>(used.size())), c.free);
    }
}
