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

// A local file (or stdin for "-") to go to the phone under a phone name.
struct LocalUpload {
    std::string phoneName;  // the phone's bytes
    std::vector<uint8_t> bytes;
};
// The file's bytes and the typed name (UTF-8) in the phone's Latin-1; nullopt, after a
// failure in report, when the name cannot be carried or the file cannot be read.
std::optional<LocalUpload> ReadUpload(const std::string& file, const std::string& typedName,
                                      BatchReport* report);
// Which names of a folder the phone holds, for put not to overwrite one unasked: a plain name
// by the folder's listing (taken once), a path out of the folder (a custom tone, a thumbnail)
// by asking the phone for that file, as no listing of the folder shows it.
class NamesOnPhone {
  public:
    NamesOnPhone(Session& session, std::string folder)
        : session_(session), folder_(std::move(folder)) {}
    // Why phoneName may not be written: it is on the phone, or whether it is cannot be told.
    // "" when it is free.
    std::string Overwritten(const std::string& phoneName);
    // Called after an upload: the name is on the phone now.
    void Wrote(const std::string& phoneName);

  private:
    Session& session_;
    std::string folder_;
    std::optional<std::set<std::string>> listed_;
    std::string listingProblem_;  // why the listing is not whole, "" when it is
};

// Why bytes may not go onto a custom tone without --force: their sound type (by content) is
// not the tone's (by its name), or they have none; "" when they may, or when phoneName in
// folder is no custom tone. local names the file in the message.
std::string ToneMismatch(const std::string& folder, const std::string& phoneName,
                         const std::string& local, const std::vector<uint8_t>& bytes);

// Uploads bytes under a phone name as they are.
LinkResult UploadBytes(Session& session, const std::string& folder, const std::string& phoneName,
                       const std::string& local, const std::vector<uint8_t>& bytes,
                       BatchReport* report);

// Downloads every file of folder into dir, skipping local names already there unless the
// session's --force. Plans the listed files in the report. Returns the phone names listed.
std::vector<std::string> PullFolder(Session& session, const std::string& folder,
                                    const std::filesystem::path& dir, BatchReport* report);

}  // namespace cli
