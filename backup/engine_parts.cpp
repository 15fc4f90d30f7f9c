/*
 * Runs the phone operations shared by backup and restore, each while holding the access's
 * AccessLock for one link call, and gathers the local-folder helpers both runs use. GetFile and
 * PutFile ping the phone after the transfer when the access asks for it. FilesIn, PrepareFolder
 * and FolderLabel work only on local paths and names.
 */
#include "backup/engine_parts.h"

#include <algorithm>
#include <optional>

#include "phone/folders.h"
#include "platform/local_file.h"

namespace backup {
namespace fs = std::filesystem;

const std::vector<std::string> kMediaFolders = {kAudiosFolder, kImagesFolder, kVideosFolder};

namespace {

void PingAfter(PhoneAccess& phone, LinkResult result) {
    // Skipped when the result means the phone stopped answering, so no further call goes to it.
    if (phone.pingAfter && !StoppedAnswering(result)) phone.link.Ping();
}

}  // namespace

std::vector<std::string> ListFolder(PhoneAccess& phone, const std::string& folder,
                                    std::string* problem, LinkResult* result) {
    AccessLock held(phone);
    FolderListing listing = phone.link.List(folder);
    *result = listing.result;
    *problem = ListingProblem(folder, listing);
    // The lock is released on return; *problem and *result are set even when no names come back.
    return std::move(listing.names);
}

FileDownload GetFile(PhoneAccess& phone, const std::string& folder, const std::string& name,
                     Observer* observer) {
    AccessLock held(phone);
    ByteProgress progress;
    // Without an observer, progress stays empty, so the link gets no byte callback.
    if (observer) {
        progress = [observer](uint64_t done, uint64_t total) { observer->Bytes(done, total); };
    }
    FileDownload file = phone.link.Get(folder, name, progress);
    PingAfter(phone, file.result);
    return file;
}

LinkResult PutFile(PhoneAccess& phone, const std::string& folder, const std::string& name,
                   const std::vector<uint8_t>& bytes, Observer& observer) {
    AccessLock held(phone);
    LinkResult result =
        phone.link.Put(folder, name, bytes,
                       [&observer](uint64_t done, uint64_t total) { observer.Bytes(done, total); });
    PingAfter(phone, result);
    return result;
}

std::string Why(LinkResult result) {
    std::string why = DescribeLinkResult(result);
    // BadName gets the reason the phone refuses a name appended to the general description.
    if (result == LinkResult::BadName) why += " (too long, or not Latin-1)";
    return why;
}

std::vector<fs::path> FilesIn(const fs::path& dir, std::vector<fs::path>* others) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        // Files that a download still writes under a pending name count neither as files nor as
        // others.
        if (platform::IsPendingFileName(entry.path().filename().string())) continue;
        std::error_code statusError;
        if (entry.is_regular_file(statusError)) {
            files.push_back(entry.path());
        } else if (others) {
            others->push_back(entry.path());
        }
    }
    // Sorted so that callers visit entries in path order.
    std::sort(files.begin(), files.end());
    if (others) std::sort(others->begin(), others->end());
    return files;
}

bool PrepareFolder(const fs::path& dir, std::string* why) {
    std::error_code error;
    // An existing entry that is not a folder is refused before create_directories is tried on it.
    if (fs::exists(dir, error) && !fs::is_directory(dir, error)) {
        *why = dir.string() + " is a file; the files need a folder";
        return false;
    }
    fs::create_directories(dir, error);
    // An existing folder leaves error clear, so true is returned.
    if (error) {
        *why = "cannot make the folder " + dir.string() + ": " + error.message();
        return false;
    }
    return true;
}

std::string FolderLabel(std::string_view name) {
    std::string label;
    // Bytes at or above 0x80 pass unchanged; for example, "a/b\tc" becomes "a_b_c".
    for (unsigned char c : name) label += c == '/' || c < 0x20 || c == 0x7F ? '_' : char(c);
    return label;
}

}  // namespace backup
