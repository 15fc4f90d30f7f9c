/*
 * Holds the steps zorvak-cli's batch commands share: turning typed names and patterns into phone
 * names, choosing local paths, downloading to files or stdout, uploading, and checking for
 * overwrites and tone-type mismatches. Each step writes its outcome into a BatchReport as a
 * per-file or batch-level failure rather than stopping the command. Every transfer is given a
 * progress callback from session.progress(), and the line is cleared once the transfer returns.
 * PullFolder strings these steps together for a whole folder.
 */
#include "cli/batch.h"

#include <algorithm>
#include <cstdio>

#include "cli/names.h"
#include "link/local_names.h"
#include "link/names.h"
#include "phone/custom_tones.h"
#include "phone/file_types.h"
#include "platform/local_file.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

// Only BadName gets an extra hint; every other result uses DescribeLinkResult's text alone.
std::string Why(LinkResult result) {
    std::string why = DescribeLinkResult(result);
    if (result == LinkResult::BadName) why += " (too long, or not Latin-1)";
    return why;
}

}  // namespace

// A plain name passes through marked as typed. A pattern expands to the matching names in the
// folder's listing, marked as not typed. Names the phone cannot carry, and patterns that match
// nothing, are reported and contribute nothing. Order follows the arguments, and duplicates are
// kept.
std::vector<WantedName> ResolveNames(Session& session, const std::string& folder,
                                     const std::vector<std::string>& arguments,
                                     BatchReport* report) {
    std::vector<WantedName> wanted;
    std::optional<std::vector<std::string>> listed;
    for (const std::string& argument : arguments) {
        std::optional<std::string> phone = PhoneNameFromUtf8(argument);
        if (!phone) {
            report->FailedBatch("'" + argument +
                                "': the phone's names hold only Latin-1 characters");
            continue;
        }
        if (!IsPattern(argument)) {
            wanted.push_back({*phone, true});
            continue;
        }
        // The listing is fetched at most once, on the first pattern. A listing problem is
        // reported, but matching still runs on whatever names came back.
        if (!listed) {
            std::string problem;
            listed = session.List(folder, &problem);
            if (!problem.empty()) report->FailedBatch(problem);
        }
        std::vector<std::string> matching = MatchingNames(*phone, *listed);
        if (matching.empty()) {
            report->FailedBatch("no name in " + folder + " matches '" + argument + "'");
        }
        for (std::string& name : matching) wanted.push_back({std::move(name), false});
    }
    return wanted;
}

// Without --force, an existing file is kept. If the existence check itself errors, fs::exists
// returns false, so the file is treated as absent.
bool KeepsExisting(const Session& session, const fs::path& path) {
    std::error_code error;
    return !session.call().force && fs::exists(path, error);
}

// An existing folder is fine, since create_directories then does nothing and sets no error. A
// plain file in the way fails the batch.
bool PrepareFolder(const fs::path& dir, BatchReport* report) {
    std::error_code error;
    if (fs::exists(dir, error) && !fs::is_directory(dir, error)) {
        report->FailedBatch(dir.string() + " is a file; the files need a folder");
        return false;
    }
    fs::create_directories(dir, error);
    if (error) {
        report->FailedBatch("cannot make the folder " + dir.string() + ": " + error.message());
        return false;
    }
    return true;
}

// A typed name keeps only its last component, so "a/b.mp3" lands as "b.mp3", while a listed name
// is used whole. The path is entered in taken_ before the case check, so a path rejected there
// still blocks later names.
std::optional<fs::path> LocalPaths::For(const WantedName& name, BatchReport* report) {
    std::string_view source = name.typed ? LastComponent(name.phoneName) : name.phoneName;
    if (source.empty()) {
        report->Failed(name.phoneName, "", "not written: the name ends in '/' and names no file");
        return std::nullopt;
    }
    fs::path path = dir_ / LocalNameFromPhone(source);
    if (!taken_.insert(path).second) {
        report->Failed(name.phoneName, path.string(),
                       "not written: an earlier name of this batch lands on the same file");
        return std::nullopt;
    }
    if (written_.Holds(path)) {
        report->Failed(name.phoneName, path.string(),
                       "not written: an earlier file of this batch is there under a name that "
                       "differs only in case");
        return std::nullopt;
    }
    return path;
}

namespace {

FileDownload Download(Session& session, const std::string& folder, const std::string& phoneName) {
    FileDownload file =
        session.link().Get(folder, phoneName, session.progress().For(DisplayName(phoneName)));
    session.progress().Clear();
    return file;
}

}  // namespace

// The local pending file is created before the phone is asked. If that fails, the result is Ok
// with why set and nothing fetched, so callers must check why even on Ok. The size is set only
// after a successful commit.
LinkResult FetchToFile(Session& session, const std::string& folder, const std::string& phoneName,
                       const fs::path& path, const ByteProgress& progress, std::string* why,
                       uint64_t* size) {
    why->clear();
    *size = 0;
    platform::PendingFile local;
    if (!local.Create(path, why)) return LinkResult::Ok;
    FileDownload file = session.link().Get(folder, phoneName, progress);
    session.progress().Clear();
    if (file.result == LinkResult::Ok && local.Commit(file.bytes, why)) *size = file.bytes.size();
    return file.result;
}

// A link failure is reported first, then a local reason, and only with neither is the file counted
// as done with its committed size.
LinkResult DownloadTo(Session& session, const std::string& folder, const std::string& phoneName,
                      const fs::path& path, BatchReport* report) {
    std::string why;
    uint64_t size = 0;
    LinkResult result = FetchToFile(session, folder, phoneName, path,
                                    session.progress().For(DisplayName(phoneName)), &why, &size);
    if (result != LinkResult::Ok) {
        report->Failed(phoneName, path.string(), Why(result));
    } else if (!why.empty()) {
        report->Failed(phoneName, path.string(), why);
    } else {
        report->Done(phoneName, path.string(), size);
    }
    return result;
}

// The whole file is held in memory before it is written. The flush result is checked too, so a
// failing stdout is reported. The link result is returned even when writing fails.
LinkResult DownloadToStdout(Session& session, const std::string& folder,
                            const std::string& phoneName, BatchReport* report) {
    FileDownload file = Download(session, folder, phoneName);
    if (file.result != LinkResult::Ok) {
        report->Failed(phoneName, "-", Why(file.result));
        return file.result;
    }
    size_t written = std::fwrite(file.bytes.data(), 1, file.bytes.size(), stdout);
    if (std::fflush(stdout) != 0 || written != file.bytes.size()) {
        report->Failed(phoneName, "-", "cannot write to stdout");
    } else {
        report->Done(phoneName, "-", file.bytes.size());
    }
    return file.result;
}

LinkResult UploadBytes(Session& session, const std::string& folder, const std::string& phoneName,
                       const std::string& local, const std::vector<uint8_t>& bytes,
                       BatchReport* report) {
    LinkResult result = session.link().Put(folder, phoneName, bytes,
                                           session.progress().For(DisplayName(phoneName)));
    session.progress().Clear();
    if (result == LinkResult::Ok) {
        report->Done(phoneName, local, bytes.size());
    } else {
        report->Failed(phoneName, local, Why(result));
    }
    return result;
}

// The name is checked before the file is read. A bad name fails the batch with no file entry,
// while an unreadable file fails under its phone name.
std::optional<LocalUpload> ReadUpload(const std::string& file, const std::string& typedName,
                                      BatchReport* report) {
    std::optional<std::string> phone = PhoneNameFromUtf8(typedName);
    if (!phone) {
        report->FailedBatch(file + ": the name '" + typedName +
                            "' holds characters the phone cannot carry (only Latin-1)");
        return std::nullopt;
    }
    LocalUpload upload{*phone, {}};
    std::string why;
    if (!ReadLocal(file, &upload.bytes, &why)) {
        report->Failed(*phone, file, why);
        return std::nullopt;
    }
    return upload;
}

// Returns an empty string when nothing on the phone would be overwritten, and otherwise the reason
// to hold back. A name holding '/' is probed with a Get instead of the listing: NotFound means
// free, and any other failure means the answer is unknown. A name seen in the listing counts as
// present even if the listing reported a problem.
std::string NamesOnPhone::Overwritten(const std::string& phoneName) {
    const std::string kept = " (--force overwrites it)";
    if (phoneName.find('/') != std::string::npos) {
        LinkResult asked = session_.link().Get(folder_, phoneName).result;
        if (asked == LinkResult::NotFound) return "";
        if (asked == LinkResult::Ok) return "already on the phone" + kept;
        return std::string("cannot tell whether it is on the phone: ") + DescribeLinkResult(asked);
    }
    if (!listed_) {
        std::vector<std::string> names = session_.List(folder_, &listingProblem_);
        listed_.emplace(names.begin(), names.end());
    }
    if (listed_->count(phoneName)) return "already on the phone" + kept;
    if (!listingProblem_.empty()) {
        return "cannot tell whether it is on the phone: " + listingProblem_;
    }
    return "";
}

// Adding the name to the cached listing makes a later name of the same batch show as already on
// the phone. Before the first listing there is nothing to update.
void NamesOnPhone::Wrote(const std::string& phoneName) {
    if (listed_) listed_->insert(phoneName);
}

// Returns an empty string unless the target is a custom tone whose name fixes a sound type and the
// bytes are not of that type. For example, WAV bytes sent under a MIDI tone's name yield a message
// naming both types. Empty bytes get their own message, without the --force hint.
std::string ToneMismatch(const std::string& folder, const std::string& phoneName,
                         const std::string& local, const std::vector<uint8_t>& bytes) {
    const auto& tones = CustomToneTable();
    bool tone = folder == kCustomToneFolder &&
                std::any_of(tones.begin(), tones.end(),
                            [&](const CustomTone& t) { return phoneName == t.phonePath; });
    std::optional<SoundType> wanted = SoundTypeOfName(phoneName);
    if (!tone || !wanted) return "";
    std::optional<SoundType> sent = SoundTypeOf(bytes);
    if (sent == wanted) return "";
    std::string toneText = DisplayName(phoneName) + " is a " + SoundTypeName(*wanted) + " tone";
    if (bytes.empty()) return local + " is empty; " + toneText;
    std::string what = sent ? SoundTypeName(*sent) + std::string(" sound")
                            : std::string("no MIDI, WAV, AMR or MP3 sound");
    return local + " holds " + what + "; " + toneText + " (--force sends it anyway)";
}

// Plan counts every listed name, including those later skipped. An interruption stops at once,
// while a phone that stopped answering also marks the rest as not tried. The listed names are
// returned whatever happened.
std::vector<std::string> PullFolder(Session& session, const std::string& folder,
                                    const fs::path& dir, BatchReport* report) {
    std::string problem;
    std::vector<std::string> names = session.List(folder, &problem);
    if (!problem.empty()) report->FailedBatch(problem);
    report->Plan(names.size());
    LocalPaths paths(dir);
    for (const std::string& name : names) {
        std::optional<fs::path> path = paths.For({name, false}, report);
        if (!path) continue;
        if (KeepsExisting(session, *path)) {
            report->Skipped(name, path->string(), "already there", false);
            continue;
        }
        LinkResult result = DownloadTo(session, folder, name, *path, report);
        paths.Wrote(*path);
        if (result == LinkResult::Interrupted) break;
        if (StoppedAnswering(result)) {
            report->RestNotTried();
            break;
        }
    }
    return names;
}

}  // namespace cli
