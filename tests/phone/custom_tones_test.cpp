/*
 * Checks the fixed custom tone table: chosen rows at known indices, names and paths that fit
 * 50-byte fields, display names that are all distinct, phone paths that all start with "../"
 * beside the Audios folder, and the lookup that finds a row by its display name.
 */
#include "phone/custom_tones.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(CustomTones, RowsKeepTheirOrder) {
    const auto& tones = CustomToneTable();
    EXPECT_STREQ(tones[0].displayName, "SMS Tone 1.mid");
    EXPECT_STREQ(tones[0].phonePath, "../MessageTone/Message1.mid");
    EXPECT_STREQ(tones[8].displayName, "Camera Shutter 1.wav");
    EXPECT_STREQ(tones[8].phonePath, "../CamTone/shutter01.wav");
    EXPECT_STREQ(tones[17].displayName, "LowBattery Tone.mid");
    EXPECT_STREQ(tones[17].phonePath, "../Midis/LowBattery.mid");
}

TEST(CustomTones, FitTheirFiftyByteFields) {
    std::set<std::string> names;
    for (const CustomTone& tone : CustomToneTable()) {
        // Each length must stay below 50 so that the terminating zero still fits in a 50-byte
        // field.
        EXPECT_LT(std::strlen(tone.phonePath), 50u);
        EXPECT_LT(std::strlen(tone.displayName), 50u);
        names.insert(tone.displayName);
    }
    // Inserting every display name into a set collapses any repeats, so the set's size equals the
    // row count only when no two rows share a name.
    EXPECT_EQ(names.size(), kCustomToneCount);  // a download finds its row by the name
}

TEST(CustomTones, LiveBesideAudios) {
    EXPECT_STREQ(kCustomToneFolder, "Audios");
    for (const CustomTone& tone : CustomToneTable()) {
        // rfind starting at position 0 can only match at the very start, so this is a prefix check
        // that also prints the failing path.
        EXPECT_EQ(std::string(tone.phonePath).rfind("../", 0), 0u) << tone.phonePath;
    }
}

TEST(CustomTones, FindsTheRowByItsName) {
    EXPECT_EQ(CustomToneRowByName("Flip Tone 2.mid"), 14);
    EXPECT_EQ(CustomToneRowByName("Success Tone.mid"), 15);
    // A name with no row gives -1, not an index.
    EXPECT_EQ(CustomToneRowByName("Nothing.mid"), -1);
}

}  // namespace
