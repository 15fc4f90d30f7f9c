/*
 * Writes and reads a backup folder's manifest as JSON. WriteManifest turns each ManifestFile into
 * an object with the phone name in UTF-8, and adds the size and hash only when the file has a
 * size. ReadManifest checks that same form back and converts names to the phone's bytes. Any entry
 * that fails a check makes the whole read Unusable, so a restore never acts on part of a manifest.
 * Sha256Hex, IsoTimeUtc and RelativeName supply the hash, time and path strings the entries carry.
 */
#include "backup/manifest.h"

#include <nettle/sha2.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "link/names.h"
#include "platform/local_file.h"

namespace backup {
namespace fs = std::filesystem;
namespace {

// Read back as "format"; a manifest with any other value, or with none, is Unusable.
constexpr int kFormat = 1;
// Far above any backup of a phone; a manifest larger than this was not written by us.
constexpr uint64_t kMaxManifestBytes = 64ull << 20;

nlohmann::json FileJson(const ManifestFile& file) {
    nlohmann::json json = {{"folder", file.folder},
                           {"name", Utf8FromPhoneName(file.phoneName)},
                           {"local", file.local},
                           {"state", file.state}};
    // Size and sha256 are written together; ReadManifest reads sha256 only when size is present.
    if (file.size) {
        json["size"] = *file.size;
        json["sha256"] = file.sha256;
    }
    return json;
}

bool IsSha256Hex(const std::string& text) {
    // Upper-case hex fails, matching the lower case that Sha256Hex writes.
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A recorded path that stays inside the folder: relative, no "..", no empty or "." parts.
bool StaysInside(const std::string& local) {
    // A leading '/' or an embedded NUL is refused before the path is split into parts.
    if (local.empty() || local.front() == '/' || local.find('\0') != std::string::npos) {
        return false;
    }
    // A trailing '/' yields an empty last part and is refused, as are "a/../b" and "./a".
    for (const fs::path& part : fs::path(local)) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

ManifestRead Unusable(std::string why) {
    ManifestRead read;
    read.status = ManifestRead::Status::Unusable;
    read.why = std::move(why);
    return read;
}

}  // namespace

std::string Sha256Hex(std::span<const uint8_t> bytes) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), bytes.data());
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // High nibble first: the byte 0xA3 gives 'a' then '3'.
    for (uint8_t byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

std::string IsoTimeUtc(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    // Broken into UTC fields; the format's 20 characters fit the 32-byte buffer.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string RelativeName(const fs::path& root, const fs::path& path) {
    // generic_string puts '/' between parts, the form that StaysInside checks and byLocal is keyed
    // by.
    return path.lexically_relative(root).generic_string();
}

bool WriteManifest(const fs::path& root, const Manifest& manifest, std::string* why) {
    nlohmann::json files = nlohmann::json::array();
    for (const ManifestFile& file : manifest.files) files.push_back(FileJson(file));
    nlohmann::json json = {{"format", kFormat},
                           {"imei", manifest.imei},
                           {"time", manifest.time},
                           {"complete", manifest.complete},
                           {"files", std::move(files)}};
    // Indented by 2 with non-ASCII kept as UTF-8; invalid UTF-8 is replaced rather than throwing,
    // and a final newline ends the file.
    std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return platform::WriteFileWhole(
        root / kManifestName, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        why);
}

ManifestRead ReadManifest(const fs::path& root) {
    fs::path path = root / kManifestName;
    std::error_code error;
    // No file, or an error while checking for one, gives the default result, Status::Missing.
    if (!fs::exists(path, error)) return {};
    // At most 64 MiB is read; a larger or failed read makes the manifest Unusable.
    platform::LocalRead read = platform::ReadLocalFile(path, kMaxManifestBytes);
    if (!read.ok()) return Unusable(platform::DescribeReadFailure(read, path.string()));
    nlohmann::json json =
        nlohmann::json::parse(read.bytes.begin(), read.bytes.end(), nullptr, false);
    std::string broken = path.string() + " is not a whole manifest";
    if (json.is_discarded() || !json.is_object()) return Unusable(broken + " (not JSON)");
    if (json.value("format", 0) != kFormat || !json["files"].is_array()) {
        return Unusable(broken + " (not of this program's form)");
    }
    ManifestRead result;
    result.status = ManifestRead::Status::Read;
    Manifest& manifest = result.manifest;
    // Missing keys and wrong types throw json exceptions, and the catch below turns every one into
    // Unusable.
    try {
        manifest.imei = json.value("imei", "");
        manifest.time = json.value("time", "");
        manifest.complete = json.value("complete", false);
        for (const nlohmann::json& entry : json["files"]) {
            ManifestFile file;
            file.folder = entry.at("folder").get<std::string>();
            std::optional<std::string> name =
                PhoneNameFromUtf8(entry.at("name").get<std::string>());
            // A name that PhoneNameFromUtf8 rejects ends the whole read, not just this entry.
            if (!name) return Unusable(broken + " (a name the phone cannot carry)");
            file.phoneName = *name;
            file.local = entry.at("local").get<std::string>();
            file.state = entry.at("state").get<std::string>();
            if (!StaysInside(file.local)) {
                return Unusable(path.string() + " names a file outside the backup folder");
            }
            // Only entries with a size reach byLocal; a later entry with the same local path
            // replaces an earlier one.
            if (entry.contains("size")) {
                file.size = entry.at("size").get<uint64_t>();
                file.sha256 = entry.at("sha256").get<std::string>();
                if (!IsSha256Hex(file.sha256)) return Unusable(broken + " (a damaged SHA-256)");
                result.byLocal[file.local] = file;
            }
            manifest.files.push_back(std::move(file));
        }
    } catch (const nlohmann::json::exception&) {
        return Unusable(broken + " (an entry is damaged)");
    }
    return result;
}

}  // namespace backup
