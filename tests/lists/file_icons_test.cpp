#include "lists/file_icons.h"

#include <gtest/gtest.h>

#include "phone/custom_tones.h"

namespace {

struct IconCase {
    const char* name;
    AudioIcon icon;
};

class IconForFileNameTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconForFileNameTest, ChoosesByExtension) {
    EXPECT_EQ(IconForFileName(GetParam().name), GetParam().icon) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, IconForFileNameTest,
    ::testing::Values(IconCase{"one.mid", AudioIcon::Midi}, IconCase{"two.wav", AudioIcon::Wav},
                      IconCase{"six.mp3", AudioIcon::Mp3}, IconCase{"tone.midi", AudioIcon::Midi},
                      // Comparisons are case-sensitive.
                      IconCase{"song.MID", AudioIcon::Sound},
                      IconCase{"loud.MP3", AudioIcon::Sound},
                      // Only the last extension counts.
                      IconCase{"x.mp3.bak", AudioIcon::Sound},
                      IconCase{"x.bak.wav", AudioIcon::Wav},
                      // A leading full stop starts no extension: the whole name is taken.
                      IconCase{".mid", AudioIcon::Midi}, IconCase{".wav", AudioIcon::Wav},
                      IconCase{"mid", AudioIcon::Sound}, IconCase{"", AudioIcon::Sound},
                      IconCase{"a.", AudioIcon::Sound}, IconCase{"a.amr", AudioIcon::Sound},
                      IconCase{"a.mid1", AudioIcon::Sound}, IconCase{"a.midis", AudioIcon::Sound}));

// The Custom view gives each tone the icon its name earns: shutter sounds are WAV, the rest MIDI.
TEST(IconForFileName, ChoosesTheCustomTonesIcons) {
    const auto& tones = CustomToneTable();
    for (size_t row = 0; row < tones.size(); ++row) {
        AudioIcon expected = (row >= 8 && row <= 12) ? AudioIcon::Wav : AudioIcon::Midi;
        EXPECT_EQ(IconForFileName(tones[row].displayName), expected) << row;
    }
}

}  // namespace
