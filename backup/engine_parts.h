// What the backup and the restore share: the phone reached through PhoneAccess, the folder's
// local files, the layout's names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_engine.h"
#include "platform/named_mutex.h"

namespace backup {

constexpr const char* kThumbnails = "Thumbnails";
constexpr const char* kCustomTones = "Custom tones";
extern const std::vector<std::string> kMediaFolders;

// Holds the access's lock, when it has one, for the operations of its life.
class AccessLock {
  public:
    explicit AccessLock(const PhoneAccess& phone) {
        if (phone.lock) lock_.emplace(phone.lock);
    }

  private:
    std::optional<platform::NamedLock> lock_;
};

// The phone's names of folder; *problem says how a listing that did not end Ok ended ("" when
// whole), *result the link's result.
std::vector<std::string> ListFolder(PhoneAccess& phone, const std::string& folder,
                                    std::string* problem, LinkResult* result);
FileDownload GetFile(PhoneAccess& phone, const std::string& folder, const std::string& name,
                     Observer* observer);
LinkResult PutFile(PhoneAccess& phone, const std::string& folder, const std::string& name,
                   const std::vector<uint8_t>& bytes, Observer& observer);

// "the phone did not answer in time", with a word on names the phone cannot carry.
std::string Why(LinkResult result);

// The regular files of a folder, sorted, and its other entries in *others; the files a
// download leaves aside while it runs are neither.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir,
                                           std::vector<std::filesystem::path>* others);

// Creates the folder when missing; false with *why when it cannot be had.
bool PrepareFolder(const std::filesystem::path& dir, std::string* why);

// What a backup and a restore run keep alike: the tally, the observer, and whether the run may go
// on.
class RunState {
  protected:
    explicit RunState(Observer& observer) : observer_(observer) {}

    bool Stopped() const { return tally_.phoneStopped || tally_.cancelled; }

    // Whether the next file may be tried; after the first no, the run ends file by file.
    bool GoOn() {
        if (!Stopped() && observer_.CancelRequested()) tally_.cancelled = true;
        return !Stopped();
    }

    void Problem(const std::string& why) {
        ++tally_.failed;
        observer_.Problem(why);
    }

    // Once the phone stopped answering the run says so, once, and tries nothing more.
    void NoteStop(LinkResult result) {
        if (!StoppedAnswering(result) || tally_.phoneStopped) return;
        tally_.phoneStopped = true;
        Problem("the phone stopped answering; the rest was not tried");
    }

    Observer& observer_;
    Tally tally_;
};

// A Java application's name as part of a folder name: no '/', no control characters.
std::string FolderLabel(std::string_view name);

}  // namespace backup
