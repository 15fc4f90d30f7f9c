/*
 * Tests three checks on file contents and names. SoundTypeOf judges a sound only by its first
 * bytes: each labelled case is run as a byte head with its expected optional type. The near-misses
 * show that a wrong RIFF form, a cut head, or MP3 sync bits with a bad layer or bit rate give
 * nullopt. SoundTypeOfName goes by the extension in any letter case. IsZipArchive wants a whole
 * local file header.
 */
#include "phone/file_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies each char into a byte vector, so zero bytes inside a string made with an explicit length
// are kept.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

struct SoundCase {
    const char* what;
    std::string head;
    std::optional<SoundType> type;
};

TEST(SoundTypeOf, JudgesTheContentNotTheName) {
    // Heads holding zero bytes are built with an explicit length, because a std::string made from
    // a bare pointer stops at the first zero; the 8-byte MIDI head keeps its three zeros this way.
    const SoundCase cases[] = {
        {"standard MIDI", std::string("MThd\0\0\0\x06", 8), SoundType::Midi},
        {"RIFF MIDI", std::string("RIFF\x10\0\0\0RMIDdata", 16), SoundType::Midi},
        {"WAV", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), SoundType::Wav},
        {"AMR", "#!AMR\n\x3c", SoundType::Amr},
        {"AMR wide band", "#!AMR-WB\n", SoundType::Amr},
        {"MP3 with a tag", "ID3\x03\0\0\0\0\0\0", SoundType::Mp3},
        {"MP3 frame, MPEG 1 layer III 128 kbit/s", "\xFF\xFB\x90\x64", SoundType::Mp3},
        {"empty", "", std::nullopt},
        {"text", "hello, world", std::nullopt},
        {"RIFF of another kind", std::string("RIFF\x10\0\0\0AVI LIST", 16), std::nullopt},
        {"cut MIDI head", "MTh", std::nullopt},
        {"sync bits with a reserved layer", "\xFF\xF9\x90\x64", std::nullopt},
        {"sync bits with a bad bit rate", "\xFF\xFB\xF0\x64", std::nullopt},
        {"a JPEG", "\xFF\xD8\xFF\xE0", std::nullopt},
    };
    for (const SoundCase& c : cases) {
        // The label is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ(SoundTypeOf(Bytes(c.head)), c.type) << c.what;
    }
}

TEST(SoundTypeOfName, ReadsTheExtensionInAnyCase) {
    EXPECT_EQ(SoundTypeOfName("../MessageTone/Message2.mid"), SoundType::Midi);
    EXPECT_EQ(SoundTypeOfName("Camera Shutter 1.WAV"), SoundType::Wav);
    EXPECT_EQ(SoundTypeOfName("x.amr"), SoundType::Amr);
    EXPECT_EQ(SoundTypeOfName("x.Mp3"), SoundType::Mp3);
    EXPECT_EQ(SoundTypeOfName("x.jpg"), std::nullopt);
    // With no dot there is no extension, so a bare "mid" gives nullopt.
    EXPECT_EQ(SoundTypeOfName("mid"), std::nullopt);
    EXPECT_STREQ(SoundTypeName(SoundType::Midi), "MIDI");
}

TEST(IsZipArchive, NeedsALocalFileHeader) {
    std::string header("PK\x03\x04", 4);
    // The 4-byte signature plus 26 zero bytes makes 30 bytes, the size of a ZIP local file header.
    EXPECT_TRUE(IsZipArchive(Bytes(header + std::string(26, '\0'))));
    EXPECT_FALSE(IsZipArchive(Bytes(header)));  // cut before the header ends
    EXPECT_FALSE(IsZipArchive(Bytes("hi")));
    // Another 22-byte record that also starts with "PK" is rejected, so only the local header
    // signature counts.
    EXPECT_FALSE(IsZipArchive(Bytes(std::string("PK\x05\x06", 4) + std::string(18, '\0'))));
    // The pointer-and-length form takes an empty input and answers false.
    EXPECT_FALSE(IsZipArchive(nullptr, 0));
}

}  // namespace
