/*
 * Maps a name's extension to an audio icon: "tone.MID" gives Sound because matching is
 * case-sensitive, and ".mid" alone gives Midi.
 */
#include "lists/file_icons.h"

AudioIcon IconForFileName(std::string_view name) {
    size_t dot = name.rfind('.');
    std::string_view extension =
        (dot == std::string_view::npos || dot == 0) ? name : name.substr(dot);
    if (extension == ".midi") return AudioIcon::Midi;
    if (extension == ".mp3") return AudioIcon::Mp3;
    if (extension == ".wav") return AudioIcon::Wav;
    if (extension == ".mid") return AudioIcon::Midi;
    return AudioIcon::Sound;
}
