// One run of zorvak-cli against the phone: the link (with --verbose's wire log), the progress
// line, and the report of a batch. Used on the main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/progress.h"
#include "link/phone_link.h"

namespace cli {

// Writes "zorvak-cli: WHY" on stderr and returns kExitFailed.
int Fail(const std::string& why);

class Session {
  public:
    explicit Session(const Invocation& call);
    // Disconnects (closing packet) through the link's destructor.
    ~Session() = default;

    // Connects, to the first port that answers as a phone for --port auto; "AT*EOBEX" refused
    // is tried once more when the phone answered at all. Returns kExitOk, or
    // kExitNoConnection after saying on stderr what went wrong and why.
    int Connect();

    PhoneLink& link() { return link_; }
    const Invocation& call() const { return call_; }
    ProgressLine& progress() { return progress_; }

    // The folder's names; on a listing that did not end Ok, the names that came whole and
    // *problem saying what happened ("" when the listing is whole).
    std::vector<std::string> List(const std::string& folder, std::string* problem);

  private:
    const Invocation& call_;
    ProgressLine progress_;
    PhoneLink link_;
};

// The outcome of each file of a batch: a failure line on stderr as it happens, and with
// --json a summary on stdout at the end.
class BatchReport {
  public:
    BatchReport(const Session& session, std::string folder);

    // The phone folder of the entries that follow.
    void SetFolder(std::string folder) { folder_ = std::move(folder); }

    void Done(const std::string& phoneName, const std::string& local);
    // A file left alone on purpose (already there); a note on stderr unless quiet is given.
    void Skipped(const std::string& phoneName, const std::string& local, const std::string& why,
                 bool note);
    void Failed(const std::string& phoneName, const std::string& local, const std::string& why);
    // A failure of the batch as a whole (a pattern that matched nothing, a broken listing).
    void FailedBatch(const std::string& why);
    // The phone stopped answering: the batch ends here, and says so.
    void RestNotTried();

    bool anyFailed() const { return failed_ > 0; }
    // Prints the --json summary when asked; kExitFailed when anything failed, else kExitOk.
    int Finish();

  private:
    struct Entry {
        std::string folder, phoneName, local, result, error;
    };
    void Add(Entry entry);

    bool json_;
    bool quiet_;
    std::string folder_;
    std::vector<Entry> entries_;
    std::vector<std::string> batchErrors_;
    int failed_ = 0;
};

// The folder and name as a message shows them ("Audios/a.mid", control characters escaped).
std::string Shown(const std::string& folder, const std::string& phoneName);

// The bytes of a local file, "-" for stdin. False with *why set when it is a folder, cannot be
// read or is too large for the phone.
bool ReadLocal(const std::string& path, std::vector<uint8_t>* bytes, std::string* why);

}  // namespace cli
