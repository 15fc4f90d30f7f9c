/*
 * Runs one command-line session against the phone and records what each file of a batch came to.
 * Session builds the progress line and the link. With --verbose, the link's port opener wraps
 * every opened port in a hex wire log. Connect either retries until the --wait time is up or makes
 * a single try, and only the last failure is explained. BatchReport turns Done, Skipped, WouldDo
 * and Failed calls into entries and advances the shared progress line for each one. Finish then
 * prints the summary and the --json object and picks the exit code.
 */
#include "cli/session.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli/interrupt.h"
#include "cli/names.h"
#include "cli/ports.h"
#include "cli/wire_log.h"
#include "link/connection.h"
#include "link/find_phone.h"
#include "platform/local_file.h"
#include "platform/phone_port.h"
#include "platform/port_discovery.h"

namespace cli {
namespace {

// Without --verbose this returns a default-constructed opener, so the link's own choice stands.
// With it, the returned opener notes each opening step on stderr. It wraps a port that opened in a
// WireLogPort writing to stderr. A failed open is returned as the null pointer, unwrapped, and
// *error keeps the reason.
PortOpener OpenerFor(const Invocation& call) {
    if (!call.verbose) return {};
    return [](const std::string& devicePath, platform::OpenError* error) {
        auto note = [](const std::string& text) { std::cerr << "zorvak-cli: " << text << "\n"; };
        std::unique_ptr<platform::Port> port =
            platform::OpenPhonePortNoting(devicePath, error, note);
        if (!port) return port;
        return std::unique_ptr<platform::Port>(new WireLogPort(std::move(port), std::cerr));
    };
}

constexpr const char* kAutoPort = "auto";
// Between tries with --wait: a port that is not there yet costs nothing to try.
constexpr std::chrono::milliseconds kWaitSpacing{500};

}  // namespace

int Fail(const std::string& why) {
    std::cerr << "zorvak-cli: " << why << "\n";
    return kExitFailed;
}

// The progress line is drawn only when --quiet is absent and stderr is a terminal, so piped output
// never gets the line's redraws. A timeout of zero or less leaves the link's own default in place.
Session::Session(const Invocation& call)
    : call_(call),
      progress_(stderr, !call.quiet && isatty(STDERR_FILENO) == 1),
      link_(OpenerFor(call)) {
    if (call.timeoutSeconds > 0) link_.SetTimeout(call.timeoutSeconds * 1000);
    link_.SetStopRequest(Interrupted);
}

int Session::Connect() {
    // For example, with --wait 3 a try starting 2.6 s in has now+0.5 s past the deadline. It is
    // therefore the last try and the one allowed to explain its failure. With --wait 0 the first
    // try is already the last.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(call_.waitSeconds);
    for (;;) {
        bool last = std::chrono::steady_clock::now() + kWaitSpacing >= deadline;
        // ConnectOnce returns only kExitOk or kExitNoConnection, so the loop ends on success or on
        // the last try.
        if (int connected = ConnectOnce(last); connected != kExitNoConnection || last) {
            return connected;
        }
        // The interrupt is checked before the pause, so Ctrl-C during --wait ends the wait at
        // once.
        if (Interrupted()) return kExitNoConnection;
        std::this_thread::sleep_for(kWaitSpacing);
    }
}

int Session::ConnectOnce(bool sayWhy) {
    std::string port = call_.port;
    if (port == kAutoPort) {
        // Only the last try uses FindPhonePort, which is handed the verbose flag. Earlier tries
        // search quietly through SearchThisMachine and take only the port it found.
        port = sayWhy ? FindPhonePort(call_.verbose, link_.Timeout(), OpenerFor(call_))
                      : SearchThisMachine(link_.Timeout(), OpenerFor(call_)).port;
        if (port.empty()) return kExitNoConnection;
    }
    ConnectResult result = ConnectRetryingRefusal(link_, port);
    if (result.code == kConnected) return kExitOk;
    // The link is disconnected after every failed try so the next try starts from a closed port.
    link_.Disconnect();
    if (sayWhy) std::cerr << ConnectFailureText(result, port, link_.Timeout());
    return kExitNoConnection;
}

// *problem is always assigned, so a problem left over from an earlier listing never survives.
std::vector<std::string> Session::List(const std::string& folder, std::string* problem) {
    FolderListing listing = link_.List(folder);
    *problem = ListingProblem(folder, listing);
    return std::move(listing.names);
}

BatchReport::BatchReport(Session& session, std::string folder)
    : progress_(session.progress()),
      json_(session.call().json),
      quiet_(session.call().quiet),
      start_(std::chrono::steady_clock::now()),
      folder_(std::move(folder)) {}

// Every entry advances the progress line by one settled file, and it counts as a success only when
// its result is "done".
void BatchReport::Add(Entry entry) {
    progress_.Settled(entry.result == "done", entry.bytes);
    entries_.push_back(std::move(entry));
}

void BatchReport::Done(const std::string& phoneName, const std::string& local, uint64_t bytes,
                       const std::string& state) {
    Add({folder_, phoneName, local, "done", "", state, bytes});
}

void BatchReport::Skipped(const std::string& phoneName, const std::string& local,
                          const std::string& why, bool note, const std::string& state) {
    if (note && !quiet_) {
        std::cerr << "zorvak-cli: " << Shown(folder_, phoneName) << ": " << why << "\n";
    }
    // No byte count is given, so skipped entries add zero to the summary's bytes.
    Add({folder_, phoneName, local, "skipped", why, state});
}

// The dry-run text goes to stdout, with the progress line cleared first so the two do not mix. The
// entry's result is the action text itself, so Count tallies it as neither done nor skipped.
void BatchReport::WouldDo(const std::string& phoneName, const std::string& local,
                          const std::string& what) {
    if (!json_) {
        progress_.Clear();
        std::cout << what << " " << Shown(folder_, phoneName)
                  << (local.empty() ? "" : " from " + local) << "\n";
    }
    Add({folder_, phoneName, local, what, "", ""});
}

void BatchReport::Note(const std::string& what) {
    if (quiet_) return;
    progress_.Clear();
    std::cerr << "zorvak-cli: " << what << "\n";
}

void BatchReport::Failed(const std::string& phoneName, const std::string& local,
                         const std::string& why) {
    Fail(Shown(folder_, phoneName) + ": " + why);
    ++failed_;
    Add({folder_, phoneName, local, "failed", why, ""});
}

// Counts as a failure for the exit code and --json's "failed" but adds no entry, so the progress
// line does not move.
void BatchReport::FailedBatch(const std::string& why) {
    Fail(why);
    ++failed_;
    batchErrors_.push_back(why);
}

void BatchReport::RestNotTried() {
    FailedBatch("the phone stopped answering; the rest was not tried");
}

// Bytes are summed over all entries, but only Done passes a nonzero count.
BatchReport::Tally BatchReport::Count() const {
    Tally tally;
    for (const Entry& entry : entries_) {
        tally.done += entry.result == "done";
        tally.skipped += entry.result == "skipped";
        tally.bytes += entry.bytes;
    }
    return tally;
}

int BatchReport::Finish() {
    progress_.Clear();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    Tally tally = Count();
    // When CountInSummary was given, its counts replace the skipped count on the stderr line.
    if (summary_ && !quiet_) {
        std::cerr << "zorvak-cli: "
                  << (counts_.empty()
                          ? SummaryText(tally.done, tally.bytes, seconds, tally.skipped, failed_)
                          : SummaryText(tally.done, tally.bytes, seconds, counts_, failed_))
                  << "\n";
    }
    if (json_) {
        nlohmann::json files = nlohmann::json::array();
        for (const Entry& entry : entries_) {
            nlohmann::json file = {{"folder", entry.folder},
                                   {"name", ExactName(entry.phoneName)},
                                   {"local", entry.local},
                                   {"result", entry.result}};
            if (!entry.error.empty()) file["error"] = entry.error;
            if (!entry.state.empty()) file["state"] = entry.state;
            files.push_back(std::move(file));
        }
        nlohmann::json result = {
            {"files", std::move(files)}, {"errors", batchErrors_}, {"failed", failed_}};
        if (summary_) {
            result["summary"] = {{"files", tally.done},
                                 {"bytes", tally.bytes},
                                 {"seconds", std::round(seconds * 10) / 10},
                                 {"skipped", tally.skipped},
                                 {"failed", failed_}};
            for (const SummaryCount& count : counts_) result["summary"][count.key] = count.count;
        }
        // Invalid UTF-8 in phone names is replaced rather than making dump throw.
        std::cout << result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
    return failed_ > 0 ? kExitFailed : kExitOk;
}

std::string Shown(const std::string& folder, const std::string& phoneName) {
    // An empty folder shows the name alone, with no leading slash.
    return folder.empty() ? DisplayName(phoneName) : folder + "/" + DisplayName(phoneName);
}

bool ReadLocal(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
    // Both stdin and files are read with the phone's size limit as the cap. Exceeding it gets its
    // own message, and every other failure is described by the platform layer.
    platform::LocalRead read = path == "-"
                                   ? platform::ReadLocalStream(STDIN_FILENO, kMaxPhoneFileSize)
                                   : platform::ReadLocalFile(path, kMaxPhoneFileSize);
    std::string shown = path == "-" ? "stdin" : path;
    if (read.failure == platform::ReadFailure::TooLarge) {
        *why = shown + " is too large for the phone: at most " + std::to_string(kMaxPhoneFileSize) +
               " bytes come back whole";
        return false;
    }
    if (!read.ok()) {
        *why = platform::DescribeReadFailure(read, shown);
        return false;
    }
    *bytes = std::move(read.bytes);
    return true;
}

}  // namespace cli
