#include "link/names.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* utf8;
    const char* phone;  // Latin-1 bytes
};

TEST(Names, CharactersUpToU00FFTravelAsOneByteBothWays) {
    const NameCase cases[] = {
        {"Beep.wav", "Beep.wav"},
        {"M\xC3\xBCll.mid", "M\xFCll.mid"},
        {"\xC2\xA0\xC2\xBF\xC3\x80\xC3\xBF", "\xA0\xBF\xC0\xFF"},
        {"", ""},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(PhoneNameFromUtf8(c.utf8), std::string(c.phone)) << c.utf8;
        EXPECT_EQ(Utf8FromPhoneName(c.phone), std::string(c.utf8)) << c.utf8;
    }
}

TEST(Names, TextThePhoneCannotCarryHasNoPhoneName) {
    const char* cases[] = {
        "\xE2\x82\xAC.mid",  // U+20AC, beyond Latin-1
        "\xF0\x9F\x8E\xB5",  // U+1F3B5
        "\xC3",              // a lead byte without its follower
        "\xC3(",             // a follower that is none
        "\xFC.mid",          // Latin-1 bytes are not UTF-8
        "\xC1\x81",          // an overlong 'A'
    };
    for (const char* utf8 : cases) EXPECT_FALSE(PhoneNameFromUtf8(utf8)) << utf8;
}

TEST(Names, EveryPhoneByteRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(PhoneNameFromUtf8(Utf8FromPhoneName(all)), all);
}

}  // namespace
