// The custom tones: the phone's fixed sound files that the Custom view stands for. Row i is list
// item i of that view; a download maps a list text back to its row by the display name, so the
// names shown and the names here are the same texts.
//
// Constant data; any thread.
#pragma once

#include <array>
#include <cstddef>

#include "phone/folders.h"

// Every request for a tone names this folder; the paths lead out of it to the tone folders.
constexpr const char* kCustomToneFolder = kAudiosFolder;

struct CustomTone {
    const char* phonePath;    // relative to kCustomToneFolder
    const char* displayName;  // the text of the list item
};

constexpr size_t kCustomToneCount = 18;

const std::array<CustomTone, kCustomToneCount>& CustomToneTable();

// The row whose display name is name, or -1.
int CustomToneRowByName(const char* name);
