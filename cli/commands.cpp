#include "cli/commands.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/batch.h"
#include "cli/names.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

// put FOLDER FILE NAME: the second argument names the file on the phone when it is no local
// file, as it always did.
void TakeLegacyPhoneName(std::vector<std::string>* files, std::string* name) {
    std::error_code error;
    if (!name->empty() || files->size() != 2 || (*files)[0] == "-" || (*files)[1] == "-" ||
        fs::exists((*files)[1], error)) {
        return;
    }
    *name = files->back();
    files->pop_back();
}

// get's operands: the NAMEs, and DEST when it is the last of several and no --dest was given.
std::vector<std::string> GetNames(const Invocation& call, std::string* dest) {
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
        std::vector<std::string> files = call.operands;
        std::string name = call.name;
        TakeLegacyPhoneName(&files, &name);
        bool fromStdin = std::find(files.begin(), files.end(), "-") != files.end();
        if (!name.empty() && files.size() != 1) return usage("--name names one FILE");
        if (fromStdin && name.empty()) return usage("put - needs --name NAME");
    }
    if (call.command == "get") {
        std::string dest;
        GetNames(call, &dest);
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
        for (const std::string& name : names) exact.push_back(ExactName(name));
        nlohmann::json listing = {
            {"folder", folder}, {"names", std::move(exact)}, {"complete", problem.empty()}};
        std::cout << listing.dump(2) << "\n";
    } else {
        for (const std::string& name : names) std::cout << DisplayName(name) << "\n";
    }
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
        std::optional<fs::path> path = paths.For(name, &report);
        if (!path) continue;
        LinkResult result = DownloadTo(session, folder, name.phoneName, *path, &report);
        paths.Wrote(*path);
        if (StoppedAnswering(result)) {
            report.RestNotTried();
            break;
        }
    }
    return report.Finish();
}

int RunPut(Session& session) {
    const std::string& folder = session.call().folder;
    std::vector<std::string> files = session.call().operands;
    std::string name = session.call().name;
    TakeLegacyPhoneName(&files, &name);
    BatchReport report(session, folder);
    report.Plan(files.size());
    for (const std::string& file : files) {
        std::string typed = name.empty() ? fs::path(file).filename().string() : name;
        if (StoppedAnswering(UploadFrom(session, folder, file, typed, &report))) {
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
            if (StoppedAnswering(result)) break;
        }
    }
    return report.Finish();
}

int RunPull(Session& session) {
    const std::string& folder = session.call().folder;
    fs::path dir = session.call().dest.empty() ? fs::path(folder) : fs::path(session.call().dest);
    BatchReport report(session, folder);
    report.EndWithSummary();
    if (!PrepareFolder(dir, &report)) return report.Finish();
    PullFolder(session, folder, dir, &report);
    return report.Finish();
}

}  // namespace cli
