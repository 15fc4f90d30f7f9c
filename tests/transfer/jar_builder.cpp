/*
 * Writes zip archives with minizip, then edits their bytes directly to make broken ones.
 * PatchUncompressedSize and CorruptEntryData read the whole file into memory, find an entry's
 * headers by signature and name, overwrite fixed offsets and write the whole file back.
 */
#include "jar_builder.h"

#include <minizip/zip.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Little-endian; needs at + 1 inside b.
uint16_t Get16(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

void Put32(std::string* b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<char>(value >> (8 * i));
}

// Offset of the header with this signature whose name field holds name, or npos.
size_t FindHeader(const std::string& b, const char* signature, size_t nameOffset,
                  size_t nameLengthOffset, const std::string& name) {
    for (size_t at = b.find(signature); at != std::string::npos; at = b.find(signature, at + 1)) {
        // Later matches start further on, so once the name would run past the end none can fit.
        if (at + nameOffset + name.size() > b.size()) break;
        // The name length and name bytes must both agree, so a signature turning up inside entry
        // data is skipped.
        if (Get16(b, at + nameLengthOffset) == name.size() &&
            b.compare(at + nameOffset, name.size(), name) == 0) {
            return at;
        }
    }
    return std::string::npos;
}

constexpr char kLocal[] = "PK\x03\x04";
constexpr char kCentral[] = "PK\x01\x02";

}  // namespace

bool WriteJar(const std::string& path, const JarEntries& entries, bool stored) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return false;
    bool ok = true;
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        // After one failure, ok stays false and the remaining entries are skipped.
        ok = ok &&
             zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 stored ? 0 : Z_DEFLATED,
                                 stored ? 0 : Z_DEFAULT_COMPRESSION) == ZIP_OK &&
             zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) ==
                 ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The archive is closed even after a failure; either failure makes the result false.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool WriteJarWithManifest(const std::string& path, const std::string& manifest) {
    return WriteJar(path, {{"META-INF/MANIFEST.MF", manifest},
                           {"Game.class", std::string("\xCA\xFE\xBA\xBE\0\0\0\x32", 8)}});
}

bool PatchUncompressedSize(const std::string& path, const std::string& name, uint32_t size) {
    std::string b = ReadAll(path);
    // Zip layout: local headers keep the name length at 26 and the name at 30, central directory
    // headers at 28 and 46.
    size_t local = FindHeader(b, kLocal, 30, 26, name);
    size_t central = FindHeader(b, kCentral, 46, 28, name);
    if (local == std::string::npos || central == std::string::npos) return false;
    // Uncompressed size sits at 22 in the local header and 24 in the central one; CRC and
    // compressed size stay, so the declared size disagrees with the data.
    Put32(&b, local + 22, size);
    Put32(&b, central + 24, size);
    return WriteAll(path, b);
}

bool CorruptEntryData(const std::string& path, const std::string& name) {
    std::string b = ReadAll(path);
    size_t local = FindHeader(b, kLocal, 30, 26, name);
    if (local == std::string::npos) return false;
    // Data follows the 30-byte header, the name and the extra field: "Game.class" (10 bytes) with
    // no extra field starts at local + 40.
    size_t data = local + 30 + Get16(b, local + 26) + Get16(b, local + 28);
    // Up to eight bytes, fewer where the file ends first.
    for (size_t i = 0; i < 8 && data + i < b.size(); ++i) b[data + i] = '\xFF';
    return WriteAll(path, b);
}
