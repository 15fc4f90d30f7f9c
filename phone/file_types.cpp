/*
 * Content checks compare fixed headers in a set order, and MP3 comes last, with a bare MPEG frame
 * header as its fallback. The extension mapping is separate and ignores case. A ZIP check needs a
 * whole first local header.
 */
#include "phone/file_types.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// The size check comes before memcmp, so the compare stays inside the buffer. For example, "WAVE"
// at offset 8 needs at least 12 bytes.
bool StartsWith(const uint8_t* bytes, size_t size, std::string_view head, size_t at = 0) {
    return size >= at + head.size() && std::memcmp(bytes + at, head.data(), head.size()) == 0;
}

// An MPEG audio frame header: eleven sync bits, a known version and layer, a bit rate that is
// neither "free" nor "bad" and a known sample rate. Files without an ID3 tag start with one.
bool IsMpegFrameHeader(const uint8_t* bytes, size_t size) {
    // Example: FF FB 90 gives version 3, layer 1, bitrate index 9 and sample-rate index 0, so it
    // is accepted. In the MPEG header, version 1 and layer 0 are reserved, bitrate index 15 is bad
    // and sample-rate index 3 is reserved.
    if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return false;
    int version = (bytes[1] >> 3) & 0x03;
    int layer = (bytes[1] >> 1) & 0x03;
    int bitrate = (bytes[2] >> 4) & 0x0F;
    int sampleRate = (bytes[2] >> 2) & 0x03;
    return version != 1 && layer != 0 && bitrate != 0 && bitrate != 0x0F && sampleRate != 3;
}

}  // namespace

std::optional<SoundType> SoundTypeOf(const uint8_t* bytes, size_t size) {
    if (StartsWith(bytes, size, "MThd")) return SoundType::Midi;
    // Both RIFF forms share the first four bytes and differ in the form type at offset 8: RMID is
    // MIDI inside RIFF, WAVE is WAV.
    if (StartsWith(bytes, size, "RIFF") && StartsWith(bytes, size, "RMID", 8)) {
        return SoundType::Midi;
    }
    if (StartsWith(bytes, size, "RIFF") && StartsWith(bytes, size, "WAVE", 8)) {
        return SoundType::Wav;
    }
    if (StartsWith(bytes, size, "#!AMR")) return SoundType::Amr;
    // This test comes last because a bare frame header is the loosest check.
    if (StartsWith(bytes, size, "ID3") || IsMpegFrameHeader(bytes, size)) return SoundType::Mp3;
    return std::nullopt;
}

std::optional<SoundType> SoundTypeOfName(std::string_view name) {
    // rfind takes the last dot: "a.b.MID" gives "MID", which is lowered to "mid" and becomes Midi.
    // "x." leaves an empty extension and returns nullopt.
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "mid") return SoundType::Midi;
    if (extension == "wav") return SoundType::Wav;
    if (extension == "amr") return SoundType::Amr;
    if (extension == "mp3") return SoundType::Mp3;
    return std::nullopt;
}

const char* SoundTypeName(SoundType type) {
    switch (type) {
        case SoundType::Midi:
            return "MIDI";
        case SoundType::Wav:
            return "WAV";
        case SoundType::Amr:
            return "AMR";
        case SoundType::Mp3:
            return "MP3";
    }
    // This is reached only for a value outside the four enumerators.
    return "?";
}

bool IsZipArchive(const uint8_t* bytes, size_t size) {
    // A local file header is 30 bytes before its name.
    return size >= 30 && StartsWith(bytes, size, "PK\x03\x04");
}
