/*
 * The bodies of info, ls, get, put, rm and pull, and the argument check that runs before the phone
 * is touched. CheckArguments uses the same operand splitting as the runners (SplitPutOperands,
 * GetNames), so the check and the run agree on which operand is a file, a phone name or a
 * destination. A batch command builds a BatchReport for the folder, records each outcome in it and
 * returns report.Finish(). In get and put, a result for which StoppedAnswering holds marks the
 * rest as not tried and ends the loop.
 */
#include "cli/commands.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/batch.h"
#include "cli/interrupt.h"
#include "cli/names.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

// put's operands: the files to send, and the phone name of the one file when it is given one.
struct PutOperands {
    std::vector<std::string> files;
    std::string name;
};

// put FOLDER FILE NAME: two operands are a file and its phone name, whatever the local disk
// holds; --name and --each say otherwise, and stdin ("-") needs --name.
bool SecondNamesTheFirst(const Invocation& call) {
    // Example: put F a.txt b gives operands {a.txt, b}, with no --each and no --name, so b becomes
    // the phone name of a.txt; put F a.txt - keeps both as files.
    return !call.each && call.name.empty() && call.operands.size() == 2 && call.operands[1] != "-";
}

PutOperands SplitPutOperands(const Invocation& call) {
    // Starts from every operand and --name; the last operand moves from files to name only when
    // SecondNamesTheFirst holds.
    PutOperands put{call.operands, call.name};
    if (SecondNamesTheFirst(call)) {
        put.name = put.files.back();
        put.files.pop_back();
    }
    return put;
}

bool IsLocalFile(const std::string& path) {
    std::error_code error;
    // "-" is stdin and never a local file; the error_code overloads keep filesystem errors from
    // throwing.
    return path != "-" && fs::exists(path, error) && !fs::is_directory(path, error);
}

// Two local files read as FILE NAME would leave one of them unsent without a word.
std::string TwoFilesOrARename(const Invocation& call) {
    const std::string& file = call.operands[0];
    const std::string& other = call.operands[1];
    // The message gives both readings as ready commands: --name sends one file renamed, --each
    // sends both under their own names.
    std::string put = "'zorvak-cli put " + call.folder + " " + file;
    return file + " and " + other + " are both local files: " + put + " --name " + other +
           "' sends " + file + " under the name " + other + ", " + put + " " + other +
           " --each' sends both under their own names";
}

// get's operands: the NAMEs, and DEST when it is the last of several and no --dest was given.
std::vector<std::string> GetNames(const Invocation& call, std::string* dest) {
    // Example: get F a b out without --dest gives names {a, b} and dest "out"; a single operand is
    // always a name, so get F a leaves dest empty.
    std::vector<std::string> names = call.operands;
    *dest = call.dest;
    if (dest->empty() && names.size() >= 2) {
        *dest = names.back();
        names.pop_back();
    }
    return names;
}

}  // namespace

int CheckArguments(const Invocation& call) {
    auto usage = [](const std::string& why) {
        std::cerr << "zorvak-cli: " << why << "\n";
        return kExitUsage;
    };
    if (call.command == "put") {
        // Refused only when both operands are existing local files that are not directories, since
        // reading them as FILE NAME would drop the second file unsent.
        if (SecondNamesTheFirst(call) && IsLocalFile(call.operands[0]) &&
            IsLocalFile(call.operands[1])) {
            return usage(TwoFilesOrARename(call));
        }
        if (call.each && !call.name.empty()) {
            return usage("--each keeps every file's own name; --name gives one file another");
        }
        PutOperands put = SplitPutOperands(call);
        // "-" never moves into name (SecondNamesTheFirst excludes it), so stdin shows up here
        // whenever it was given.
        bool fromStdin = std::find(put.files.begin(), put.files.end(), "-") != put.files.end();
        // One name cannot be given to several files.
        if (!put.name.empty() && put.files.size() != 1) return usage("--name names one FILE");
        if (fromStdin && put.name.empty()) return usage("put - needs --name NAME");
    }
    if (call.command == "get") {
        std::string dest;
        // Only the destination matters for this check; the names are discarded.
        GetNames(call, &dest);
        // The file's bytes and the JSON report would both be written to stdout.
        if (dest == "-" && call.json) return usage("get to - and --json both want stdout");
    }
    return kExitOk;
}

int RunInfo(Session& session) {
    std::string imei = session.link().Imei();
    if (session.call().json) {
        std::cout << nlohmann::json{{"imei", imei}}.dump(2) << "\n";
    } else {
        std::cout << "IMEI: " << imei << "\n";
    }
    return kExitOk;
}

int RunList(Session& session) {
    const std::string& folder = session.call().folder;
    std::string problem;
    std::vector<std::string> names = session.List(folder, &problem);
    if (session.call().json) {
        nlohmann::json exact = nlohmann::json::array();
        // JSON carries the unescaped UTF-8 name; the plain listing uses DisplayName, which escapes
        // control characters. Names read before a listing broke off are still printed, with
        // complete false.
        for (const std::string& name : names) exact.push_back(ExactName(name));
        nlohmann::json listing = {
            {"folder", folder}, {"names", std::move(exact)}, {"complete", problem.empty()}};
        std::cout << listing.dump(2) << "\n";
    } else {
        for (const std::string& name : names) std::cout << DisplayName(name) << "\n";
    }
    // Flushed before Fail so the listing is out before the failure line on stderr.
    std::cout.flush();
    return problem.empty() ? kExitOk : Fail(problem);
}

int RunGet(Session& session) {
    const std::string& folder = session.call().folder;
    std::string dest;
    std::vector<std::string> operands = GetNames(session.call(), &dest);
    BatchReport report(session, folder);
    report.EndWithSummary();
    std::vector<WantedName> wanted = ResolveNames(session, folder, operands, &report);
    // Nothing to fetch; Finish reports whatever ResolveNames recorded.
    if (wanted.empty()) return report.Finish();
    report.Plan(wanted.size());

    if (dest == "-") {
        if (wanted.size() != 1) {
            report.FailedBatch("- takes one file; the names given stand for " +
                               std::to_string(wanted.size()));
            return report.Finish();
        }
        DownloadToStdout(session, folder, wanted[0].phoneName, &report);
        return report.Finish();
    }
    std::error_code error;
    // Example: get F a out, where out is no existing directory and does not end in '/', writes a
    // into the file out; out/ or several names make out a folder, created if missing, and no dest
    // means the current directory.
    bool intoFolder =
        wanted.size() > 1 || dest.empty() || fs::is_directory(dest, error) || dest.back() == '/';
    if (!intoFolder) {
        DownloadTo(session, folder, wanted[0].phoneName, dest, &report);
        return report.Finish();
    }
    fs::path dir = dest.empty() ? fs::path(".") : fs::path(dest);
    if (!PrepareFolder(dir, &report)) return report.Finish();
    LocalPaths paths(dir);
    for (const WantedName& name : wanted) {
        // For returns nullopt after recording a failure, so only that name is skipped and the
        // others go on.
        std::optional<fs::path> path = paths.For(name, &report);
        if (!path) continue;
        LinkResult result = DownloadTo(session, folder, name.phoneName, *path, &report);
        // Called whatever the result, as the header asks after each download into a path from For.
        paths.Wrote(*path);
        // An interrupt ends the loop without marking the rest as not tried.
        if (result == LinkResult::Interrupted) break;
        if (StoppedAnswering(result)) {
            report.RestNotTried();
            break;
        }
    }
    return report.Finish();
}

int RunPut(Session& session) {
    const std::string& folder = session.call().folder;
    PutOperands put = SplitPutOperands(session.call());
    BatchReport report(session, folder);
    report.Plan(put.files.size());
    NamesOnPhone onPhone(session, folder);
    for (const std::string& file : put.files) {
        // Checked before reading each file, so a stop between uploads reads no further files.
        if (Interrupted()) break;
        // Without --name each file goes under its own file name; CheckArguments allows --name only
        // with one file, and requires it for "-".
        std::string typed = put.name.empty() ? fs::path(file).filename().string() : put.name;
        std::optional<LocalUpload> upload = ReadUpload(file, typed, &report);
        if (!upload) continue;
        // --force skips both the tone check and the overwrite check.
        if (!session.call().force) {
            std::string shown = file == "-" ? "stdin" : file;
            std::string why = ToneMismatch(folder, upload->phoneName, shown, upload->bytes);
            // The phone is asked whether the name is taken only once the tone check passes.
            if (why.empty()) why = onPhone.Overwritten(upload->phoneName);
            if (!why.empty()) {
                report.Failed(upload->phoneName, file, why);
                continue;
            }
        }
        LinkResult result =
            UploadBytes(session, folder, upload->phoneName, file, upload->bytes, &report);
        // Only a successful upload marks the name taken, so a later file of this batch under the
        // same name is refused as overwriting it.
        if (result == LinkResult::Ok) onPhone.Wrote(upload->phoneName);
        if (StoppedAnswering(result)) {
            report.RestNotTried();
            break;
        }
    }
    return report.Finish();
}

int RunRemove(Session& session) {
    const std::string& folder = session.call().folder;
    BatchReport report(session, folder);
    std::vector<WantedName> names = ResolveNames(session, folder, session.call().operands, &report);
    if (session.call().dryRun) {
        // The listing tells what a delete would find; nothing is deleted.
        std::string problem;
        std::vector<std::string> listed = session.List(folder, &problem);
        // With a broken listing, a name not seen is not reported as missing, as it may be in the
        // part that was not read.
        if (!problem.empty()) report.FailedBatch(problem);
        std::set<std::string> there(listed.begin(), listed.end());
        for (const WantedName& name : names) {
            if (there.count(name.phoneName)) {
                report.WouldDo(name.phoneName, "", "would delete");
            } else if (problem.empty()) {
                report.Failed(name.phoneName, "", DescribeLinkResult(LinkResult::NotFound));
            }
        }
        return report.Finish();
    }
    for (const WantedName& name : names) {
        LinkResult result = session.link().Delete(folder, name.phoneName);
        if (result == LinkResult::Ok) {
            report.Done(name.phoneName, "", 0);
        } else {
            report.Failed(name.phoneName, "", DescribeLinkResult(result));
            // A link that stopped answering, or an interrupt, ends the removal; other failures,
            // such as a name not found, go on to the next name.
            if (StoppedAnswering(result) || result == LinkResult::Interrupted) break;
        }
    }
    return report.Finish();
}

int RunPull(Session& session) {
    const std::string& folder = session.call().folder;
    // Without --dest, pull writes into a local folder named after the phone folder, relative to
    // the working directory.
    fs::path dir = session.call().dest.empty() ? fs::path(folder) : fs::path(session.call().dest);
    BatchReport report(session, folder);
    report.EndWithSummary();
    if (!PrepareFolder(dir, &report)) return report.Finish();
    PullFolder(session, folder, dir, &report);
    return report.Finish();
}

}  // namespace cli
