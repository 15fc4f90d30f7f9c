// What a file is, judged by its first bytes rather than its name: the sound types a tone may
// hold, and whether a file to install is a ZIP archive at all (every JAR is one).
//
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

enum class SoundType { Midi, Wav, Amr, Mp3 };

// The sound type of a file's content, or nullopt when it is empty or none of the four.
std::optional<SoundType> SoundTypeOf(const uint8_t* bytes, size_t size);
inline std::optional<SoundType> SoundTypeOf(const std::vector<uint8_t>& bytes) {
    return SoundTypeOf(bytes.data(), bytes.size());
}

// The type a tone's phone path or display name stands for by its extension (any case):
// ".mid" MIDI, ".wav" WAV, ".amr" AMR, ".mp3" MP3; nullopt for anything else.
std::optional<SoundType> SoundTypeOfName(std::string_view name);

// "MIDI", "WAV", "AMR" or "MP3": how messages name the type.
const char* SoundTypeName(SoundType type);

// True when the bytes start as a ZIP archive with at least one entry (a local file header). An
// empty archive, a file cut before its first header, or anything else is no JAR.
bool IsZipArchive(const uint8_t* bytes, size_t size);
inline bool IsZipArchive(const std::vector<uint8_t>& bytes) {
    return IsZipArchive(bytes.data(), bytes.size());
}
