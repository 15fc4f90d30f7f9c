/*
 * Maps Java applications onto the phone's numbered slots: free and used slots from the window's
 * slot table or a folder listing, the phone names of an install's files, the identity an install
 * carries, and reading and deleting slots over a PhoneLink. UsedJavaSlots and
 * UsedJavaSlotsFromListing build the list FindFreeJavaSlot searches, and SlotExtension underlies
 * SlotPhoneName, IsJarPath, JavaInstallSeen's notes and JavaAppIdOfInstall. The functions that
 * talk to the phone stop at the first unanswered request, or at the second in a row when reading
 * descriptors, so a phone that went away costs at most one or two time-outs.
 */
#include "phone/java_slots.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "link/phone_link.h"
#include "phone/file_types.h"
#include "phone/java_descriptor.h"

namespace {

constexpr const char* kManifestEntry = "META-INF/MANIFEST.MF";
constexpr int kCaseInsensitive = 2;  // unzLocateFile's iCaseSensitivity

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The size check comes first because this std::equal reads b for as many characters as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsSlot(int slot) {
    return slot >= 0 && slot < kJavaSlotCount;
}

// Reads the located entry of an open archive; false on any failure of the entry itself.
bool ReadCurrentEntry(unzFile archive, std::vector<uint8_t>* out) {
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    // The declared size is checked before the buffer is allocated from it.
    if (info.uncompressed_size > kMaxManifestSize) return false;
    if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
    std::vector<uint8_t> bytes(info.uncompressed_size);
    size_t got = 0;
    bool failed = false;
    // A read of 0 before the declared size ends the loop with a short buffer, which the resize
    // below trims; a negative read marks failure but still reaches the close so the entry is
    // always closed.
    while (got < bytes.size()) {
        int read = unzReadCurrentFile(archive, bytes.data() + got,
                                      static_cast<unsigned>(bytes.size() - got));
        if (read < 0) failed = true;
        if (read <= 0) break;
        got += static_cast<size_t>(read);
    }
    // Closing checks the checksum once the whole entry was read: a corrupt manifest is no
    // manifest.
    if (unzCloseCurrentFile(archive) != UNZ_OK) failed = true;
    if (failed) return false;
    bytes.resize(got);
    *out = std::move(bytes);
    return true;
}

}  // namespace

int FindFreeJavaSlot(const int* javaSlots, int m) {
    // Example: entries {1, 0, 2}: the first pass moves the candidate to 1 on the 0, the second to
    // 2 on the 1 and then to 3 on the 2, and the third pass meets nothing, giving 3. The candidate
    // only grows, so the passes end; 64 used slots give kJavaSlotCount.
    int candidate = 0;
    bool moved = true;
    while (moved) {
        moved = false;
        for (int k = 0; k < m; ++k) {
            if (javaSlots[k] == candidate) {
                candidate = javaSlots[k] + 1;
                moved = true;
            }
        }
    }
    return candidate;
}

int FindJavaSlotByName(const char (*javaNames)[kJavaNameRowSize], const int* javaSlots,
                       const char* name, int rows) {
    // A row holds at most 63 characters and its end, so a longer name matches none.
    if (std::strlen(name) >= static_cast<size_t>(kJavaNameRowSize)) return -1;
    rows = std::min(rows, kJavaSlotCount);
    for (int k = 0; k < rows; ++k) {
        // strncmp stops at the row size, and name is shorter than a row, so a match needs the
        // row's terminating zero at the same place; the result is the row's slot, not the row
        // index.
        if (std::strncmp(javaNames[k], name, kJavaNameRowSize) == 0) return javaSlots[k];
    }
    return -1;
}

int JavaSlotFromDescriptorName(std::string_view text) {
    if (text.size() != 6 || text.substr(2) != ".jad") return -1;
    if (!std::isdigit(static_cast<unsigned char>(text[0])) ||
        !std::isdigit(static_cast<unsigned char>(text[1]))) {
        return -1;
    }
    // "07" gives 7; two digits reach 99, and IsSlot turns 64 to 99 into -1.
    int slot = (text[0] - '0') * 10 + (text[1] - '0');
    return IsSlot(slot) ? slot : -1;
}

int JavaSlotOfItem(const int* javaSlots, int item, std::string_view itemText) {
    int slot = JavaSlotFromDescriptorName(itemText);
    // The name wins, so an item reading "NN.jad" ignores any row at its index.
    if (slot >= 0) return slot;
    // Checked before javaSlots is read so an item past the table never indexes it.
    if (item < 0 || item >= kJavaSlotCount) return -1;
    return IsSlot(javaSlots[item]) ? javaSlots[item] : -1;
}

std::vector<int> UsedJavaSlots(const int* javaSlots, const std::vector<std::string>& itemTexts) {
    std::vector<int> used;
    used.reserve(itemTexts.size());
    for (size_t item = 0; item < itemTexts.size(); ++item) {
        // Items with no slot add -1, which FindFreeJavaSlot never matches because its candidate
        // starts at 0 and only grows.
        used.push_back(JavaSlotOfItem(javaSlots, static_cast<int>(item), itemTexts[item]));
    }
    return used;
}

std::vector<int> UsedJavaSlotsFromListing(const std::vector<std::string>& names) {
    std::vector<bool> taken(kJavaSlotCount, false);
    for (const std::string& name : names) {
        // size > 3 needs a character after the dot, so "07." counts for nothing; kJavaSlotCount
        // marks a name that is no slot, and the check below also drops 64 to 99.
        bool slotName = name.size() > 3 && std::isdigit(static_cast<unsigned char>(name[0])) &&
                        std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '.';
        int slot = slotName ? (name[0] - '0') * 10 + (name[1] - '0') : kJavaSlotCount;
        if (slot < kJavaSlotCount) taken[slot] = true;
    }
    std::vector<int> used;
    for (int slot = 0; slot < kJavaSlotCount; ++slot) {
        // Scanning the flags rather than the names gives the ascending, duplicate-free order.
        if (taken[slot]) used.push_back(slot);
    }
    return used;
}

int FreeJavaSlotInListing(const std::vector<std::string>& names) {
    std::vector<int> used = UsedJavaSlotsFromListing(names);
    return FindFreeJavaSlot(used.data(), static_cast<int>(used.size()));
}

std::string SlotFileName(int slot, std::string_view suffix) {
    char digits[16];
    // Slots 0 to 9 get a leading zero; 16 bytes hold any int, so a number out of the slot range is
    // written in full rather than cut.
    std::snprintf(digits, sizeof digits, "%02d", slot);
    return std::string(digits) + std::string(suffix);
}

bool SlotExtension(std::string_view path, std::string* extension) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view found = path.substr(dot);
    // Only a ".mf" extension is rewritten, and always to lowercase ".mnf"; every other extension
    // keeps its case.
    if (EqualsIgnoringCase(found, ".mf")) found = ".mnf";
    // The length includes the dot: two digits and 29 characters make the 31 a phone name may have.
    if (found.size() > kMaxSlotExtension) return false;
    *extension = std::string(found);
    return true;
}

bool SlotPhoneName(int slot, std::string_view path, std::string* phoneName) {
    std::string extension;
    // *phoneName is written only after both checks pass, so it stays untouched on false.
    if (!IsSlot(slot) || !SlotExtension(path, &extension)) return false;
    *phoneName = SlotFileName(slot, extension);
    return true;
}

void JavaInstallSeen::Note(std::string_view extension, const std::string& path) {
    // Any other extension leaves the notes as they were.
    if (EqualsIgnoringCase(extension, ".mnf")) {
        manifestGiven_ = true;
    } else if (EqualsIgnoringCase(extension, ".jar")) {
        jarPath_ = path;
    } else if (EqualsIgnoringCase(extension, ".jad")) {
        descriptorGiven_ = true;
    }
}

std::vector<std::string> JavaInstallSeen::DerivedFiles(int slot) const {
    std::vector<std::string> files;
    if (!manifestGiven_) files.push_back(SlotFileName(slot, ".mnf"));
    if (!descriptorGiven_) files.push_back(SlotFileName(slot, ".jad"));
    return files;
}

bool ReadJarManifest(const std::string& jarPath, std::vector<uint8_t>* manifest) {
    manifest->clear();
    unzFile archive = unzOpen(jarPath.c_str());
    if (archive == nullptr) return false;
    // unzLocateFile positions the archive on the manifest, which ReadCurrentEntry then reads; the
    // && skips the read when no entry matched.
    bool read = unzLocateFile(archive, kManifestEntry, kCaseInsensitive) == UNZ_OK &&
                ReadCurrentEntry(archive, manifest);
    // The archive is closed whichever way reading went.
    unzClose(archive);
    if (!read) manifest->clear();
    return read;
}

bool IsJarPath(std::string_view path) {
    std::string extension;
    return SlotExtension(path, &extension) && EqualsIgnoringCase(extension, ".jar");
}

std::string FirstJarNotAnArchive(const std::vector<std::string>& paths) {
    // A local file header and the start of its name are all that is judged.
    constexpr size_t kJudgedBytes = 64;
    for (const std::string& path : paths) {
        std::error_code error;
        // The error_code overload gives false for a missing or unreadable path instead of
        // throwing, so such a file is passed over.
        if (!IsJarPath(path) || !std::filesystem::is_regular_file(path, error)) continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        char head[kJudgedBytes];
        // A file shorter than 64 bytes sets failbit but not badbit, so it is still judged on the
        // bytes gcount reports, down to none.
        in.read(head, sizeof head);
        if (in.bad()) continue;
        size_t got = static_cast<size_t>(in.gcount());
        if (!IsZipArchive(reinterpret_cast<const uint8_t*>(head), got)) return path;
    }
    return "";
}

namespace {

std::optional<JavaAppId> JavaAppIdOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    // A descriptor longer than kMaxManifestSize is parsed from its first kMaxManifestSize bytes
    // only.
    text.resize(kMaxManifestSize);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return JavaAppIdOf(text);
}

}  // namespace

std::optional<JavaAppId> JavaAppIdOfInstall(const std::vector<std::string>& paths) {
    JavaInstallSeen seen;
    std::string descriptor;
    for (const std::string& path : paths) {
        std::string extension;
        // A path without a dot or with an over-long extension is neither noted nor taken as the
        // descriptor.
        if (!SlotExtension(path, &extension)) continue;
        seen.Note(extension, path);
        if (descriptor.empty() && EqualsIgnoringCase(extension, ".jad")) descriptor = path;
    }
    if (!descriptor.empty()) {
        // A descriptor lacking a name or version falls through to the JAR's manifest instead of
        // ending the search.
        if (std::optional<JavaAppId> app = JavaAppIdOfFile(descriptor)) return app;
    }
    std::vector<uint8_t> manifest;
    // jarPath is the last ".jar" noted, the one the install keeps.
    if (seen.jarPath().empty() || !ReadJarManifest(seen.jarPath(), &manifest)) return std::nullopt;
    return JavaAppIdOf(
        std::string_view(reinterpret_cast<const char*>(manifest.data()), manifest.size()));
}

std::vector<std::string> JavaSlotFiles(int slot) {
    return {SlotFileName(slot, ".jar"), SlotFileName(slot, ".jad"), SlotFileName(slot, ".mnf")};
}

std::vector<std::string> JavaIndexFiles() {
    return {"contentInfo", "pushlist"};
}

namespace {

// Ends at the first request the phone left unanswered: every later one would only wait out
// the time-out again.
int DeleteEach(PhoneLink& link, const std::vector<std::string>& files, bool* stopped) {
    int confirmed = 0;
    for (const std::string& file : files) {
        LinkResult result = link.Delete(kJavaFolder, file);
        if (StoppedAnswering(result)) {
            if (stopped != nullptr) *stopped = true;
            break;
        }
        // Only Ok counts; any other answered result, such as a file not there, adds nothing and
        // the loop goes on.
        confirmed += result == LinkResult::Ok;
    }
    return confirmed;
}

}  // namespace

std::vector<InstalledJavaApp> ReadInstalledJavaApps(
    const std::vector<std::string>& javaNames,
    const std::function<FileDownload(const std::string& descriptor)>& getDescriptor) {
    std::vector<InstalledJavaApp> apps;
    int unansweredInARow = 0;
    LinkResult gone = LinkResult::Ok;
    for (const std::string& entry : javaNames) {
        int slot = JavaSlotFromDescriptorName(entry);
        if (slot < 0) continue;
        // After two unanswered in a row, every later descriptor is still returned under its own
        // name, with the result that stopped the reading and asked false.
        if (unansweredInARow >= 2) {
            apps.push_back({slot, entry, entry, gone, false});
            continue;
        }
        FileDownload descriptor = getDescriptor(entry);
        std::string name =
            descriptor.result == LinkResult::Ok
                ? JavaNameFromDescriptor(descriptor.bytes.data(), descriptor.bytes.size(), entry)
                : entry;
        apps.push_back({slot, entry, name, descriptor.result});
        // Any answered result, an error included, starts the count again from zero.
        unansweredInARow = StoppedAnswering(descriptor.result) ? unansweredInARow + 1 : 0;
        gone = descriptor.result;
    }
    return apps;
}

InstalledCopy FindInstalledCopy(PhoneLink& link, const std::vector<std::string>& names,
                                const JavaAppId& app, int exceptSlot) {
    InstalledCopy copy;
    for (const std::string& name : names) {
        int slot = JavaSlotFromDescriptorName(name);
        if (slot < 0 || slot == exceptSlot) continue;
        // A direct Get over the link, unlike ReadInstalledJavaApps, which fetches through its
        // callback.
        FileDownload descriptor = link.Get(kJavaFolder, name);
        if (StoppedAnswering(descriptor.result)) {
            copy.result = descriptor.result;
            return copy;
        }
        if (descriptor.result != LinkResult::Ok) continue;
        // The whole download is parsed, last byte included, whereas JavaNameFromDescriptor drops
        // that byte.
        std::string_view text(reinterpret_cast<const char*>(descriptor.bytes.data()),
                              descriptor.bytes.size());
        // Name and version must both match exactly as text, with case, after trimming.
        if (JavaAppIdOf(text) == app) {
            copy.slot = slot;
            return copy;
        }
    }
    return copy;
}

int ResetJavaIndex(PhoneLink& link, bool* stopped) {
    return DeleteEach(link, JavaIndexFiles(), stopped);
}

int DeleteJavaSlot(PhoneLink& link, int slot, bool* stopped) {
    bool quiet = false;
    int confirmed = DeleteEach(link, JavaSlotFiles(slot), &quiet);
    // The index is reset only when every slot deletion was answered; an unanswered index request
    // also sets quiet.
    if (!quiet) ResetJavaIndex(link, &quiet);
    if (stopped != nullptr) *stopped = quiet;
    // Only the three slot files count toward the result; the index files never do.
    return confirmed;
}
