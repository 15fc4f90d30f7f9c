// The manifest a backup folder ends with: which phone, when, and every file with its phone
// folder and name, local path, size, SHA-256 and state. Written last and whole, so a folder
// whose backup broke off never claims to be complete.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace backup {

constexpr const char* kManifestName = "manifest.json";

struct ManifestFile {
    std::string folder;            // the phone folder, "Audios"
    std::string phoneName;         // the phone's bytes (Latin-1)
    std::string local;             // relative to the backup folder, '/' between parts
    std::optional<uint64_t> size;  // of the local file; none when there is none
    std::string sha256;            // lower-case hex of the local file; "" when there is none
    std::string state;             // "new", "updated", "unchanged", "kept", "gone", ...
};

struct Manifest {
    std::string imei;
    std::string time;  // ISO 8601, UTC
    bool complete = false;
    std::vector<ManifestFile> files;
};

// Lower-case hex SHA-256 of bytes.
std::string Sha256Hex(std::span<const uint8_t> bytes);

// "2026-12-13T10:45:58Z"
std::string IsoTimeUtc(std::chrono::system_clock::time_point when);

// Writes root/manifest.json whole or not at all. False with *why.
bool WriteManifest(const std::filesystem::path& root, const Manifest& manifest, std::string* why);

// What a restore may trust of a folder's manifest.
struct ManifestRead {
    enum class Status { Missing, Unusable, Read } status = Status::Missing;
    std::string why;  // for Unusable: one line saying what is wrong with it
    Manifest manifest;
    // The recorded local files with a size and hash, by their path relative to root.
    std::map<std::string, ManifestFile> byLocal;
};

// Reads root/manifest.json. Anything that is not a whole manifest of this form (truncated,
// edited by hand, a path that leaves the folder) is Unusable and nothing of it is kept.
ManifestRead ReadManifest(const std::filesystem::path& root);

// The path relative to root under which a manifest records the file at path.
std::string RelativeName(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace backup
