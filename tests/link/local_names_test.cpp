// Phone names as local file names: one reversible mapping for every program.
#include "link/local_names.h"

#include <gtest/gtest.h>

namespace {

// As the cases show, '/', control bytes, 0x7F, 0x85 and a whole name of "." or ".." become
// uppercase %XX. '%' is escaped only before two hex digits, and Latin-1 letters such as é become
// UTF-8.
TEST(LocalNames, PhoneNamesRoundTripThroughOneLocalName) {
    struct Case {
        std::string phone, local;
    } cases[] = {
        {"Beach.jpg", "Beach.jpg"},
        {"a/b.mid", "a%2Fb.mid"},
        {"tab\there", "tab%09here"},
        {"100%.mp3", "100%.mp3"},
        {"%41.wav", "%2541.wav"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"caf\xE9.mp3", "caf\xC3\xA9.mp3"},
        {"\x85x", "%85x"},
        {"del\x7F", "del%7F"},
        {"M\xFCll.mid", "M\xC3\xBCll.mid"},
        {"bell\a", "bell%07"},
        {"esc\x1b[31m", "esc%1B[31m"},
        {"../../etc/passwd", "..%2F..%2Fetc%2Fpasswd"},
        {"...", "..."},
        {"odd%zz%4", "odd%zz%4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalNameFromPhone(c.phone), c.local) << c.phone;
        EXPECT_EQ(PhoneNameFromLocal(c.local), c.phone) << c.local;
    }
    // Two names that would show alike still land apart.
    EXPECT_NE(LocalNameFromPhone("a\x01"), LocalNameFromPhone("a%01"));
}

// No phone name maps to any of these: an escape that was not needed, a lowercase escape, a
// character beyond Latin-1, or cut UTF-8.
TEST(LocalNames, NamesThatStandForNoPhoneName) {
    for (const char* local : {"%41", "\xE6\x97\xA5.mp3", "caf\xE2\x82\xAC", "bad\xC3", "%2e"}) {
        EXPECT_FALSE(PhoneNameFromLocal(local).has_value()) << local;
    }
}

// A new name must not be empty or a dot name, and must not hold either slash or a line break; a
// Latin-1 byte is allowed.
TEST(LocalNames, OnlyPlainNamesAreMadeOnThePhone) {
    EXPECT_TRUE(IsNewPhoneName("Song 1.mp3"));
    EXPECT_TRUE(IsNewPhoneName("caf\xE9"));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "line\nbreak"}) {
        EXPECT_FALSE(IsNewPhoneName(bad)) << bad;
    }
}

}  // namespace
