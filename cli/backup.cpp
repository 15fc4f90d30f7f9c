// backup and restore: zorvak-cli's report and progress line over the backup engine.
#include <iostream>

#include "backup/backup_engine.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/names.h"

namespace cli {
namespace {

// Turns the backup engine's events into BatchReport entries and a per-file progress line;
// RunBackup and RunRestore both use it, so every state either direction can settle in is handled
// in Settled.
class ReportObserver : public backup::Observer {
  public:
    ReportObserver(Session& session, BatchReport& report) : session_(session), report_(report) {}

    void Planned(size_t files) override { report_.Plan(files); }
    void Started(const backup::FileRef& file) override {
        // The progress callback is made per file and labelled with the file's display name; Bytes
        // forwards to it only while one is set, that is, between Started and the Settled that
        // empties it.
        progress_ = session_.progress().For(DisplayName(file.phoneName));
    }
    void Bytes(uint64_t done, uint64_t total) override {
        if (progress_) progress_(done, total);
    }
    void PassedOver() override { report_.PassedOver(); }
    // The progress line is cleared before the batch-level failure is recorded, as in Settled, so a
    // half-drawn line is not left above it.
    void Problem(const std::string& why) override {
        session_.progress().Clear();
        report_.FailedBatch(why);
    }
    void Note(const std::string& what) override { report_.Note(what); }
    // Ctrl-C ends the file under way between packets; the run stops there and its manifest
    // says what was not fetched.
    bool CancelRequested() override { return Interrupted(); }

    // Each outcome becomes exactly one report entry, filed under the file's folder. New, Updated
    // and Unchanged count as done, labelled with the state's name. Sent counts as done with no
    // label. Kept and Gone are skips with fixed reasons, and AlreadyThere is a skip with the
    // engine's own reason and note. WouldSend is a dry-run entry, NotFetched is only counted as
    // passed over, and Failed carries the engine's reason.
    void Settled(const backup::FileOutcome& outcome) override {
        session_.progress().Clear();
        // Emptying the callback stops stray Bytes events after the file has settled from drawing a
        // line for it.
        progress_ = {};
        const backup::FileRef& file = outcome.file;
        std::string local = file.local.string();
        std::string state = backup::StateName(outcome.state);
        report_.SetFolder(file.folder);
        switch (outcome.state) {
            case backup::State::New:
            case backup::State::Updated:
            case backup::State::Unchanged:
                report_.Done(file.phoneName, local, outcome.bytes, state);
                break;
            case backup::State::Sent:
                report_.Done(file.phoneName, local, outcome.bytes);
                break;
            case backup::State::Kept:
                report_.Skipped(file.phoneName, local, "kept by name without fetching", false,
                                state);
                break;
            case backup::State::Gone:
                report_.Skipped(file.phoneName, local, "gone from the phone; kept here", false,
                                state);
                break;
            case backup::State::AlreadyThere:
                report_.Skipped(file.phoneName, local, outcome.why, outcome.note);
                break;
            case backup::State::WouldSend:
                report_.WouldDo(file.phoneName, local, state);
                break;
            case backup::State::NotFetched:
                report_.PassedOver();
                break;
            case backup::State::Failed:
                report_.Failed(file.phoneName, local, outcome.why);
                break;
        }
    }

  private:
    Session& session_;
    BatchReport& report_;
    ByteProgress progress_;
};

}  // namespace

// The summary always lists new, updated, unchanged and gone. Kept appears only when skipExisting
// was asked for. Not-fetched appears only when non-zero, as after a Ctrl-C. The return value is
// whatever Finish gives.
int RunBackup(Session& session) {
    BatchReport report(session, "");
    report.EndWithSummary();
    ReportObserver observer(session, report);
    backup::BackupOptions options;
    options.skipExisting = session.call().skipExisting;
    backup::Tally tally = backup::BackUp({session.link()}, session.call().dest, options, observer);
    std::vector<SummaryCount> counts = {{"new", "new", tally.added},
                                        {"updated", "updated", tally.updated},
                                        {"unchanged", "unchanged", tally.unchanged},
                                        {"gone", "gone", tally.gone}};
    if (options.skipExisting) {
        counts.push_back({"kept", "kept by name without fetching", tally.kept});
    }
    if (tally.notFetched > 0) counts.push_back({"not_fetched", "not fetched", tally.notFetched});
    report.CountInSummary(std::move(counts));
    return report.Finish();
}

// Only a dry run adds counts of its own, would-be-sent and skipped (files already there); a real
// restore leaves the summary to what the report gathered from its entries.
int RunRestore(Session& session) {
    BatchReport report(session, "");
    report.EndWithSummary();
    ReportObserver observer(session, report);
    backup::RestoreOptions options;
    options.force = session.call().force;
    options.dryRun = session.call().dryRun;
    backup::Tally tally = backup::Restore({session.link()}, session.call().dest, options, observer);
    if (options.dryRun) {
        report.CountInSummary({{"would_send", "would be sent", tally.wouldSend},
                               {"skipped", "skipped", tally.alreadyThere}});
    }
    return report.Finish();
}

}  // namespace cli
