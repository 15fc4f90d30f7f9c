// One run of zorvak-cli against the phone: the link (with --verbose's wire log), the progress
// line, and the report of a batch. Used on the main thread only.
#pragma once

#include <chrono>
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
    // The link stops between packets once SIGINT or SIGTERM arrived (cli/interrupt.h).
    explicit Session(const Invocation& call);
    // Disconnects (closing packet) through the link's destructor.
    ~Session() = default;

    // Connects, to the first port that answers as a phone for --port auto; "AT*EOBEX" refused
    // is tried once more when the phone answered at all. Returns kExitOk, or
    // kExitNoConnection after saying on stderr what went wrong and why. With --wait, tries
    // again until the phone answers or the time is up; only the last failure is said.
    int Connect();

    PhoneLink& link() { return link_; }
    const Invocation& call() const { return call_; }
    ProgressLine& progress() { return progress_; }

    // The folder's names; on a listing that did not end Ok, the names that came whole and
    // *problem saying what happened ("" when the listing is whole).
    std::vector<std::string> List(const std::string& folder, std::string* problem);

  private:
    int ConnectOnce(bool sayWhy);

    const Invocation& call_;
    ProgressLine progress_;
    PhoneLink link_;
};

// The outcome of each file of a batch: a failure line on stderr as it happens, the batch's
// place on the progress line, and at the end a summary (one line on stderr, or in --json's
// object on stdout).
class BatchReport {
  public:
    BatchReport(Session& session, std::string folder);

    // The batch ends with a summary line on stderr (unless --quiet) and a "summary" in --json.
    void EndWithSummary() { summary_ = true; }
    // More files to come (for the progress line's "n of N").
    void Plan(size_t files) { progress_.Plan(static_cast<int>(files)); }
    // A planned file passed over without an entry (a thumbnail the phone never made, a file
    // kept, a name left alone).
    void PassedOver() { progress_.Settled(false, 0); }

    // The phone folder of the entries that follow.
    void SetFolder(std::string folder) { folder_ = std::move(folder); }

    // state: what became of the file in a batch that tells ("new", "unchanged"); "" for none.
    void Done(const std::string& phoneName, const std::string& local, uint64_t bytes,
              const std::string& state = "");
    // A file left alone on purpose (already there); a note on stderr unless quiet is given.
    void Skipped(const std::string& phoneName, const std::string& local, const std::string& why,
                 bool note, const std::string& state = "");
    // A dry run's file: what would be done ("would send") on a line of stdout, or in --json.
    void WouldDo(const std::string& phoneName, const std::string& local, const std::string& what);
    // A line on stderr that is no failure, unless quiet is given.
    void Note(const std::string& what);
    // The summary tells these counts in place of "skipped", and --json's "summary" holds them.
    void CountInSummary(std::vector<SummaryCount> counts) { counts_ = std::move(counts); }
    void Failed(const std::string& phoneName, const std::string& local, const std::string& why);
    // A failure of the batch as a whole (a pattern that matched nothing, a broken listing).
    void FailedBatch(const std::string& why);
    // The phone stopped answering: the batch ends here, and says so.
    void RestNotTried();

    bool anyFailed() const { return failed_ > 0; }
    // Prints the summary line and the --json object when asked; kExitFailed when anything
    // failed, else kExitOk.
    int Finish();

  private:
    struct Entry {
        std::string folder, phoneName, local, result, error, state;
        uint64_t bytes = 0;
    };
    void Add(Entry entry);
    struct Tally {
        int done = 0, skipped = 0;
        uint64_t bytes = 0;
    };
    Tally Count() const;

    ProgressLine& progress_;
    bool json_;
    bool quiet_;
    bool summary_ = false;
    std::chrono::steady_clock::time_point start_;
    std::string folder_;
    std::vector<Entry> entries_;
    std::vector<std::string> batchErrors_;
    std::vector<SummaryCount> counts_;
    int failed_ = 0;
};

// The folder and name as a message shows them ("Audios/a.mid", control characters escaped).
std::string Shown(const std::string& folder, const std::string& phoneName);

// The bytes of a local file, "-" for stdin. False with *why set when it is a folder, cannot be
// read or is too large for the phone.
bool ReadLocal(const std::string& path, std::vector<uint8_t>* bytes, std::string* why);

}  // namespace cli
