/*
 * Tests the parsing of Java descriptors. JavaNameFromDescriptor reads the MIDlet-Name value from
 * the phone's raw descriptor bytes and gives back the entry name when the key is absent.
 * IsDescriptorEntry and SlotFromEntry recognise two-character ".jad" entries and read their slot
 * number. JavaAppIdOf needs both MIDlet-Name and MIDlet-Version. The two readers behave
 * differently. The byte reader ignores the final byte, stops at a zero byte, cuts to 63 characters
 * and takes the next line for an empty value. JavaAppIdOf trims values, joins continued lines and
 * gives nullopt when either key is missing or empty.
 */
#include "phone/java_descriptor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

namespace {

// The phone's descriptor bytes: the text and the one final byte that is not part of it.
std::string Name(const std::string& text, const char* entry = "07.jad") {
    // With the added "\n", the 18 characters of "MIDlet-Name: Snake" become 19 bytes, and the
    // whole text is read.
    std::string file = text + "\n";
    return JavaNameFromDescriptor(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                  entry);
}

struct DescriptorCase {
    const char* what;
    std::string text;
    std::string name;
};

class JavaDescriptorTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(JavaDescriptorTest, ReadsTheName) {
    EXPECT_EQ(Name(GetParam().text), GetParam().name) << GetParam().what;
}

// Taken together, the cases show that the key match is exact and case-sensitive and that the first
// match wins. Separators after the key (colons, spaces, tabs and line ends) are all skipped. A key
// with nothing after it gives "", not the entry.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, JavaDescriptorTest,
    ::testing::Values(
        DescriptorCase{"crlf", "MIDlet-Name: Snake\r\nMIDlet-Version: 1.0\r\n", "Snake"},
        DescriptorCase{"lf", "MIDlet-Vendor: Someone\nMIDlet-Name: Snake\nMore: x", "Snake"},
        DescriptorCase{"empty value takes the next line", "MIDlet-Name:\r\nMIDlet-Version: 1.0",
                       "MIDlet-Version: 1.0"},
        DescriptorCase{"no key: the entry", "MIDlet-Version: 1.0\r\n", "07.jad"},
        DescriptorCase{"key is case-sensitive", "midlet-name: Snake\r\n", "07.jad"},
        DescriptorCase{"value at the end", "MIDlet-Name: Snake", "Snake"},
        DescriptorCase{"several separators", "MIDlet-Name:: \t Snake 2\r\n", "Snake 2"},
        DescriptorCase{"key at the very end", "MIDlet-Name", ""},
        DescriptorCase{"first key wins", "MIDlet-Name: A\nMIDlet-Name: B\n", "A"}));

TEST(JavaDescriptor, CutsAValueOf70CharactersTo63) {
    std::string value(70, 'n');
    // The letters cycle a to z, so a cut at any place other than 63 shows up as a different
    // string.
    for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(Name("MIDlet-Name: " + value + "\r\n"), value.substr(0, 63));
}

TEST(JavaDescriptor, LastByteIsNotText) {
    // The file is 19 bytes and its last byte is ignored, so the value read is "Snake".
    std::string file = "MIDlet-Name: Snakes";  // the final 's' stands where the line end does
    EXPECT_EQ(JavaNameFromDescriptor(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                     "01.jad"),
              "Snake");
}

TEST(JavaDescriptor, TextEndsAtAZeroByte) {
    // The explicit 38 keeps the zero at byte 17. Text ends there, so the later MIDlet-Name is
    // never seen and the entry comes back.
    std::string file("MIDlet-Version: 1\0MIDlet-Name: Hidden\n", 38);
    EXPECT_EQ(JavaNameFromDescriptor(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                     "01.jad"),
              "01.jad");
}

TEST(JavaDescriptor, EmptyFileGivesTheEntry) {
    EXPECT_EQ(JavaNameFromDescriptor(nullptr, 0, "03.jad"), "03.jad");
}

TEST(JavaDescriptor, RecognisesDescriptorEntries) {
    // Only two characters before a lower-case ".jad" are accepted. One or three characters,
    // ".jar", ".JAD", other names and the empty string are all rejected.
    for (const char* entry : {"07.jad", "63.jad", "ab.jad"}) EXPECT_TRUE(IsDescriptorEntry(entry));
    for (const char* entry :
         {"07.jar", "7.jad", "007.jad", "contentInfo", "pushlist", "07.JAD", ""}) {
        EXPECT_FALSE(IsDescriptorEntry(entry)) << entry;
    }
}

TEST(JavaDescriptor, ReadsTheSlotNumber) {
    int slot = -1;
    EXPECT_TRUE(SlotFromEntry("07.jad", &slot));
    EXPECT_EQ(slot, 7);
    EXPECT_TRUE(SlotFromEntry("63.jad", &slot));
    EXPECT_EQ(slot, 63);
    // Slot is set to 42 first, to show that a failed parse leaves the output untouched.
    slot = 42;
    EXPECT_FALSE(SlotFromEntry("ab.jad", &slot));
    EXPECT_EQ(slot, 42);
}

struct AppIdCase {
    const char* what;
    std::string text;
    std::optional<JavaAppId> id;
};

class JavaAppIdTest : public ::testing::TestWithParam<AppIdCase> {};

TEST_P(JavaAppIdTest, ReadsNameAndVersion) {
    // Comparing optionals compares the JavaAppId values inside them, and an empty optional equals
    // only another empty one.
    EXPECT_EQ(JavaAppIdOf(GetParam().text), GetParam().id) << GetParam().what;
}

// The continued line loses its line end and its leading space, so "Sna" and "ke" join into
// "Snake". Numbered MIDlet keys, a longer key and a blank version do not count as the name or
// version.
INSTANTIATE_TEST_SUITE_P(
    Texts, JavaAppIdTest,
    ::testing::Values(
        AppIdCase{"crlf", "MIDlet-Name: Snake\r\nMIDlet-Version: 1.0\r\n",
                  JavaAppId{"Snake", "1.0"}},
        AppIdCase{"lf, version first", "MIDlet-Version: 2.1\nMIDlet-Name: Snake\n",
                  JavaAppId{"Snake", "2.1"}},
        AppIdCase{"cr only", "MIDlet-Name: Snake\rMIDlet-Version: 1.0", JavaAppId{"Snake", "1.0"}},
        AppIdCase{"no line end after the last value", "MIDlet-Name: Snake\nMIDlet-Version: 1.0",
                  JavaAppId{"Snake", "1.0"}},
        AppIdCase{"spaces and tabs around values",
                  "MIDlet-Name: \t Snake 2 \t\nMIDlet-Version:1.0 \n", JavaAppId{"Snake 2", "1.0"}},
        AppIdCase{"space before the colon", "MIDlet-Name : Snake\nMIDlet-Version : 1.0\n",
                  JavaAppId{"Snake", "1.0"}},
        AppIdCase{"continued line", "MIDlet-Name: Sna\r\n ke\r\nMIDlet-Version: 1.0\r\n",
                  JavaAppId{"Snake", "1.0"}},
        AppIdCase{"first of each counts",
                  "MIDlet-Name: A\nMIDlet-Version: 1\nMIDlet-Name: B\nMIDlet-Version: 2\n",
                  JavaAppId{"A", "1"}},
        AppIdCase{"the numbered keys are others",
                  "MIDlet-1: Snake, /i.png, Main\nMIDlet-Name: Snake\nMIDlet-Version: 1.0\n",
                  JavaAppId{"Snake", "1.0"}},
        AppIdCase{"missing version", "MIDlet-Name: Snake\r\nMIDlet-Vendor: T\r\n", std::nullopt},
        AppIdCase{"missing name", "MIDlet-Version: 1.0\r\n", std::nullopt},
        AppIdCase{"empty version", "MIDlet-Name: Snake\r\nMIDlet-Version:  \r\n", std::nullopt},
        AppIdCase{"key is case-sensitive", "midlet-name: Snake\nMIDlet-Version: 1.0\n",
                  std::nullopt},
        AppIdCase{"key is whole", "MIDlet-Names: Snake\nMIDlet-Version: 1.0\n", std::nullopt},
        AppIdCase{"empty text", "", std::nullopt}),
    [](const auto& info) {
        // Test names may hold only letters, digits and '_', so every other character becomes '_'.
        // For example, "lf, version first" becomes "lf__version_first". The labels must stay
        // distinct after this change.
        std::string name = info.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

}  // namespace
