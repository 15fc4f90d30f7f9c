// The pieces every batch command is made of: names resolved from arguments and patterns,
// local paths made from phone names, one download, one upload, a whole folder pulled. Each
// records its outcome in a BatchReport. Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/session.h"
#include "platform/local_file.h"

namespace cli {

struct WantedName {
    std::string phoneName;  // the phone's bytes
    bool typed = false;     // given literally by the user rather than matched in a listing
};

// The phone names the NAME arguments stand for: a pattern stands for the names of the folder's
// listing (taken once) that match it, anything else for itself. A pattern matching nothing, an
// argument the phone cannot carry, or a listing that broke off is a batch failure.
std::vector<WantedName> ResolveNames(Session& session, const std::string& folder,
                                     const std::vector<std::string>& arguments,
                                     BatchReport* report);

// True when a file is already at path and --force was not given: the batch leaves it alone.
bool KeepsExisting(const Session& session, const std::filesystem::path& path);

// Creates the folder when missing. False, with a batch failure, when it is a file or cannot be
// made.
bool PrepareFolder(const std::filesystem::path& dir, BatchReport* report);

// Local paths inside one folder for the phone names of a batch: from LocalNameFromPhone (of the
// last component of a typed name), never outside the folder, never the same for two names, and
// never a file written earlier in the batch under a name that differs only in case.
class LocalPaths {
  public:
    explicit LocalPaths(std::filesystem::path dir) : dir_(std::move(dir)) {}
    // The path for name, or nullopt after a failure in report.
    std::optional<std::filesystem::path> For(const WantedName& name, BatchReport* report);
    // Called after each download into a path given by For.
    void Wrote(const std::filesystem::path& path) { written_.Wrote(path); }

  private:
    std::filesystem::path dir_;
    std::set<std::filesystem::path> taken_;
    platform::BatchFiles written_;
};

// Downloads folder/phoneName into path, written whole or not at all. The local file is made
// before anything is fetched, so a folder that cannot take it costs no transfer. Returns how
// the link ended (Ok with *why set when only the local side failed or nothing was fetched;
// Ok with *why empty when the file is there, *size its length).
LinkResult FetchToFile(Session& session, const std::string& folder, const std::string& phoneName,
                       const std::filesystem::path& path, const ByteProgress& progress,
                       std::string* why, uint64_t* size);

// FetchToFile with progress, its outcome in the report. Returns how the link ended.
LinkResult DownloadTo(Session& session, const std::string& folder, const std::string& phoneName,
                      const std::filesystem::path& path, BatchReport* report);
LinkResult DownloadToStdout(Session& session, const std::string& folder,
                            const std::string& phoneName, BatchReport* report);

// Uploads the local file (or stdin for "-") into folder under the typed name (UTF-8, turned
// into the phone's Latin-1; refused before anything is sent when it cannot be). Returns how
// the link ended (Ok when nothing was sent because the file or name was refused).
LinkResult UploadFrom(Session& session, const std::string& folder, const std::string& file,
                      const std::string& typedName, BatchReport* report);
// Uploads bytes under a phone name as they are.
LinkResult UploadBytes(Session& session, const std::string& folder, const std::string& phoneName,
                       const std::string& local, const std::vector<uint8_t>& bytes,
                       BatchReport* report);

// Downloads every file of folder into dir, skipping local names already there unless the
// session's --force. Plans the listed files in the report. Returns the phone names listed.
std::vector<std::string> PullFolder(Session& session, const std::string& folder,
                                    const std::filesystem::path& dir, BatchReport* report);

}  // namespace cli
