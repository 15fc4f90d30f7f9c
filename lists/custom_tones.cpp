/*
 * Holds the fixed table of custom tones, each with a relative path on the phone, the name shown in
 * the list and its audio icon, and finds a row by that shown name.
 */
#include "lists/custom_tones.h"

#include <cstring>

namespace {

// A tone's row is its place here: CustomToneRowByName returns it and the file list inserts the
// tones in this order, so item i shows row i. Reordering rows changes every row number handed out.
constexpr std::array<CustomTone, kCustomToneCount> kTones = {{
    {"../MessageTone/Message1.mid", "SMS Tone 1.mid", AudioIcon::Midi},
    {"../MessageTone/Message2.mid", "SMS Tone 2.mid", AudioIcon::Midi},
    {"../MessageTone/Message3.mid", "SMS Tone 3.mid", AudioIcon::Midi},
    {"../MessageTone/Message4.mid", "SMS Tone 4.mid", AudioIcon::Midi},
    {"../MessageTone/Message5.mid", "SMS Tone 5.mid", AudioIcon::Midi},
    {"../MessageTone/Message6.mid", "SMS Tone 6.mid", AudioIcon::Midi},
    {"../MessageTone/Message7.mid", "SMS Tone 7.mid", AudioIcon::Midi},
    {"../MessageTone/Message8.mid", "SMS Tone 8.mid", AudioIcon::Midi},
    {"../CamTone/shutter01.wav", "Camera Shutter 1.wav", AudioIcon::Wav},
    {"../CamTone/shutter02.wav", "Camera Shutter 2.wav", AudioIcon::Wav},
    {"../CamTone/shutter03.wav", "Camera Shutter 3.wav", AudioIcon::Wav},
    {"../CamTone/shutter04.wav", "Camera Shutter 4.wav", AudioIcon::Wav},
    {"../CamTone/shutter05.wav", "Camera Shutter 5.wav", AudioIcon::Wav},
    {"../FlipTone/fliptone1.mid", "Flip Tone 1.mid", AudioIcon::Midi},
    {"../FlipTone/fliptone2.mid", "Flip Tone 2.mid", AudioIcon::Midi},
    {"../Midis/success.mid", "Success Tone.mid", AudioIcon::Midi},
    {"../Midis/failure.mid", "Failure Tone.mid", AudioIcon::Midi},
    {"../Midis/LowBattery.mid", "LowBattery Tone.mid", AudioIcon::Midi},
}};

}  // namespace

const std::array<CustomTone, kCustomToneCount>& CustomToneTable() {
    return kTones;
}

// Linear, case-sensitive search on the display name; paths are never compared. For example, "Flip
// Tone 2.mid" gives 14, while "../FlipTone/fliptone2.mid" or "flip tone 2.mid" gives -1.
int CustomToneRowByName(const char* name) {
    for (size_t row = 0; row < kTones.size(); ++row) {
        if (std::strcmp(kTones[row].displayName, name) == 0) return static_cast<int>(row);
    }
    return -1;
}
