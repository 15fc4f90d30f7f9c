/*
 * Holds the fixed table of 18 tones, each with its path on the phone and its display name. The
 * table is handed out whole, and a display name is looked up by a linear scan.
 */
#include "phone/custom_tones.h"

#include <cstring>

namespace {

// Row order is the list order of the Custom view, so moving a row changes which phone file a list
// item stands for.
constexpr std::array<CustomTone, kCustomToneCount> kTones = {{
    {"../MessageTone/Message1.mid", "SMS Tone 1.mid"},
    {"../MessageTone/Message2.mid", "SMS Tone 2.mid"},
    {"../MessageTone/Message3.mid", "SMS Tone 3.mid"},
    {"../MessageTone/Message4.mid", "SMS Tone 4.mid"},
    {"../MessageTone/Message5.mid", "SMS Tone 5.mid"},
    {"../MessageTone/Message6.mid", "SMS Tone 6.mid"},
    {"../MessageTone/Message7.mid", "SMS Tone 7.mid"},
    {"../MessageTone/Message8.mid", "SMS Tone 8.mid"},
    {"../CamTone/shutter01.wav", "Camera Shutter 1.wav"},
    {"../CamTone/shutter02.wav", "Camera Shutter 2.wav"},
    {"../CamTone/shutter03.wav", "Camera Shutter 3.wav"},
    {"../CamTone/shutter04.wav", "Camera Shutter 4.wav"},
    {"../CamTone/shutter05.wav", "Camera Shutter 5.wav"},
    {"../FlipTone/fliptone1.mid", "Flip Tone 1.mid"},
    {"../FlipTone/fliptone2.mid", "Flip Tone 2.mid"},
    {"../Midis/success.mid", "Success Tone.mid"},
    {"../Midis/failure.mid", "Failure Tone.mid"},
    {"../Midis/LowBattery.mid", "LowBattery Tone.mid"},
}};

}  // namespace

const std::array<CustomTone, kCustomToneCount>& CustomToneTable() {
    return kTones;
}

// The match is exact and case-sensitive, and the first match wins. "Flip Tone 1.mid" gives 13,
// "flip tone 1.mid" gives -1. name must not be null.
int CustomToneRowByName(const char* name) {
    for (size_t row = 0; row < kTones.size(); ++row) {
        if (std::strcmp(kTones[row].displayName, name) == 0) return static_cast<int>(row);
    }
    return -1;
}
