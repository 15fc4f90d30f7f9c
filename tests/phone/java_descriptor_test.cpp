#include "phone/java_descriptor.h"

#include <gtest/gtest.h>

namespace {

// The phone's descriptor bytes: the text and the one final byte that is not part of it.
std::string Name(const std::string& text, const char* entry = "07.jad") {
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
    for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(Name("MIDlet-Name: " + value + "\r\n"), value.substr(0, 63));
}

TEST(JavaDescriptor, LastByteIsNotText) {
    std::string file = "MIDlet-Name: Snakes";  // the final 's' stands where the line end does
    EXPECT_EQ(JavaNameFromDescriptor(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                     "01.jad"),
              "Snake");
}

TEST(JavaDescriptor, TextEndsAtAZeroByte) {
    std::string file("MIDlet-Version: 1\0MIDlet-Name: Hidden\n", 38);
    EXPECT_EQ(JavaNameFromDescriptor(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                     "01.jad"),
              "01.jad");
}

TEST(JavaDescriptor, EmptyFileGivesTheEntry) {
    EXPECT_EQ(JavaNameFromDescriptor(nullptr, 0, "03.jad"), "03.jad");
}

TEST(JavaDescriptor, RecognisesDescriptorEntries) {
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
    slot = 42;
    EXPECT_FALSE(SlotFromEntry("ab.jad", &slot));
    EXPECT_EQ(slot, 42);
}

}  // namespace
