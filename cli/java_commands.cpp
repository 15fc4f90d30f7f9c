/*
 * The Java commands: list the installed applications, install one from local files into a slot,
 * and empty a slot. An install makes every check it can before any upload: the first JAR that is
 * no ZIP archive, the Java folder's listing when a free slot must be chosen or a duplicate sought,
 * reading and naming every file, then the duplicate refusal. Only then are the files uploaded one
 * after another, each with a report of its own, followed by files derived from the JAR's manifest
 * and a reset of the Java index. An interrupted install into a slot that was free deletes the
 * slot's files again.
 */
#include "cli/java_commands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/names.h"
#include "phone/java_descriptor.h"
#include "phone/java_slots.h"

namespace cli {
namespace fs = std::filesystem;

std::vector<JavaApp> InstalledApps(Session& session, const std::vector<std::string>& javaNames) {
    // Each descriptor is fetched from the Java folder through the link's Get;
    // ReadInstalledJavaApps decides which names to read and how each result is kept.
    return ReadInstalledJavaApps(javaNames, [&session](const std::string& descriptor) {
        return session.link().Get(kJavaFolder, descriptor);
    });
}

std::string UnreadNames(const std::vector<JavaApp>& apps) {
    std::string slots;
    LinkResult why = LinkResult::Ok;
    for (const JavaApp& app : apps) {
        if (app.read == LinkResult::Ok) continue;
        // Example: slots 1 and 3 failing with different results give "Java slots 01, 03: "
        // followed by the description of slot 1's result.
        slots += (slots.empty() ? "" : ", ") + SlotFileName(app.slot, "");
        // The first failure is the one to tell: the rest often only follow from it.
        if (why == LinkResult::Ok) why = app.read;
    }
    if (slots.empty()) return "";
    // A single slot leaves the list without a comma, which picks the singular wording.
    bool one = slots.find(',') == std::string::npos;
    return (one ? "Java slot " : "Java slots ") + slots + ": " + DescribeLinkResult(why);
}

int RunJavaList(Session& session) {
    std::string problem;
    std::vector<std::string> names = session.List(kJavaFolder, &problem);
    std::vector<JavaApp> apps = InstalledApps(session, names);
    if (session.call().json) {
        nlohmann::json list = nlohmann::json::array();
        for (const JavaApp& app : apps) {
            list.push_back({{"slot", app.slot},
                            {"name", app.name},
                            {"descriptor", ExactName(app.descriptor)}});
        }
        // The replace handler swaps invalid UTF-8 in a name for a replacement character instead of
        // throwing during dump.
        std::cout << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        for (const JavaApp& app : apps) {
            // The slot is printed as two digits, and the name goes through DisplayText so control
            // characters do not reach the terminal raw.
            std::printf("%02d\t%s\n", app.slot, DisplayText(app.name).c_str());
        }
    }
    std::fflush(stdout);
    // Both failures are told only after the list is printed; a listing problem is reported before
    // any unread names.
    if (!problem.empty()) return Fail(problem);
    std::string unread = UnreadNames(apps);
    if (!unread.empty()) return Fail("no name read for " + unread);
    return kExitOk;
}

namespace {

struct InstallFile {
    std::string path;
    std::string phoneName;
    std::string extension;
    std::vector<uint8_t> bytes;
};

// Reads and names every file before the phone is touched, so a bad argument installs nothing.
bool PrepareFiles(const std::vector<std::string>& paths, int slot,
                  std::vector<InstallFile>* files) {
    for (const std::string& path : paths) {
        // Each path must be a regular file, have an extension that gives a phone name in the slot,
        // and be readable; the first failure prints one line and stops with nothing uploaded.
        InstallFile file{path, "", "", {}};
        std::error_code error;
        if (!fs::is_regular_file(path, error)) {
            Fail("cannot read " + path + ": not a file");
            return false;
        }
        if (!SlotExtension(path, &file.extension) || !SlotPhoneName(slot, path, &file.phoneName)) {
            Fail(path + " has no usable extension (.jar, .jad, .mf)");
            return false;
        }
        std::string why;
        if (!ReadLocal(path, &file.bytes, &why)) {
            Fail(why);
            return false;
        }
        files->push_back(std::move(file));
    }
    return true;
}

bool Upload(Session& session, const std::string& phoneName, const std::vector<uint8_t>& bytes) {
    // A report of its own for each file, so anyFailed tells about this one upload only.
    BatchReport report(session, kJavaFolder);
    UploadBytes(session, kJavaFolder, phoneName, "", bytes, &report);
    return !report.anyFailed();
}

// An install stopped by Ctrl-C or SIGTERM leaves no half application in a slot that was free:
// what went up of it is taken away again before the program ends (a slot that held another
// application is left as the stop found it). Other failures end the install as they are.
int EndStoppedInstall(Session& session, int slot, bool slotWasFree) {
    // The link's stop request is set empty before the slot's files are deleted. The result is
    // kExitFailed whatever the cleanup did.
    if (Interrupted() && slotWasFree) {
        session.link().SetStopRequest({});
        DeleteJavaSlot(session.link(), slot);
    }
    return kExitFailed;
}

// Why app is not installed into slot: a copy of it in the same version is in another slot, or
// the installed ones could not be read; "" when it may go ahead.
std::string InstallRefusal(Session& session, const std::vector<std::string>& names,
                           const JavaAppId& app, int slot) {
    InstalledCopy copy = FindInstalledCopy(session.link(), names, app, slot);
    if (copy.result != LinkResult::Ok) {
        return "the installed applications could not be read: " +
               std::string(DescribeLinkResult(copy.result));
    }
    // A negative slot means no copy was found elsewhere.
    if (copy.slot < 0) return "";
    return DisplayText(app.name + " " + app.version) + " is already installed in slot " +
           SlotFileName(copy.slot, "") + "; --force installs it again";
}

}  // namespace

int RunJavaInstall(Session& session) {
    const std::vector<std::string>& paths = session.call().operands;
    const std::string notJar = FirstJarNotAnArchive(paths);
    if (!notJar.empty()) {
        return Fail(notJar + " is no JAR (not a ZIP archive); nothing was installed");
    }
    int slot = session.call().slot;
    // --force skips reading the application's identity, so no duplicate check is made.
    const std::optional<JavaAppId> app =
        session.call().force ? std::nullopt : JavaAppIdOfInstall(paths);
    std::vector<std::string> names;
    // The listing is read only when it is needed: to pick a free slot, or to look for an installed
    // copy.
    if (slot < 0 || app) {
        std::string problem;
        names = session.List(kJavaFolder, &problem);
        if (!problem.empty()) return Fail(problem);
    }
    if (slot < 0) {
        slot = FreeJavaSlotInListing(names);
        // FreeJavaSlotInListing gives kJavaSlotCount or more when every slot is taken.
        if (slot >= kJavaSlotCount) {
            return Fail(
                "64 Java applications are installed, the most the phone holds: remove "
                "one or overwrite one with --slot");
        }
    }
    std::vector<InstallFile> files;
    // Files are prepared only once the slot is known, as their phone names depend on it.
    if (!PrepareFiles(paths, slot, &files)) return kExitFailed;
    if (app) {
        std::string refusal = InstallRefusal(session, names, *app, slot);
        if (!refusal.empty()) return Fail(refusal);
    }

    const std::vector<int> used = UsedJavaSlotsFromListing(names);
    // When no listing was taken (--slot with --force), or the Java folder is empty, names is empty
    // and the slot does not count as free, so a stopped install deletes nothing.
    const bool slotWasFree =
        !names.empty() && std::find(used.begin(), used.end(), slot) == used.end();
    JavaInstallSeen seen;
    for (const InstallFile& file : files) {
        if (!Upload(session, file.phoneName, file.bytes))
            return EndStoppedInstall(session, slot, slotWasFree);
        // Noted only after a successful upload; seen uses the extensions and paths to decide
        // whether files must be made from the manifest.
        seen.Note(file.extension, file.path);
    }
    // Derived files are made only when seen asks for a manifest and a JAR was among the files; the
    // same manifest bytes go up under each derived name. An unreadable manifest only prints a
    // warning and the install goes on.
    if (seen.NeedsManifest() && !seen.jarPath().empty()) {
        std::vector<uint8_t> manifest;
        if (ReadJarManifest(seen.jarPath(), &manifest)) {
            for (const std::string& name : seen.DerivedFiles(slot)) {
                if (!Upload(session, name, manifest))
                    return EndStoppedInstall(session, slot, slotWasFree);
            }
        } else {
            std::cerr << "zorvak-cli: " << seen.jarPath()
                      << " holds no readable META-INF/MANIFEST.MF; no descriptor or manifest "
                         "was made from it\n";
        }
    }
    bool stopped = false;
    // The success line is printed even when the reset was stopped; the exit status is failure in
    // that case.
    ResetJavaIndex(session.link(), &stopped);
    std::printf("installed in slot %02d\n", slot);
    // Without the reset the phone may not see the application until it rebuilds its index.
    if (stopped) return Fail("the Java index files were not reset: the phone stopped answering");
    return kExitOk;
}

int RunJavaRemove(Session& session) {
    int slot = session.call().slot;
    bool stopped = false;
    // DeleteJavaSlot returns how many deletions were confirmed; zero without a stop means the slot
    // held nothing.
    int confirmed = DeleteJavaSlot(session.link(), slot, &stopped);
    if (stopped) {
        return Fail("slot " + SlotFileName(slot, "") +
                    " not wholly removed: the phone stopped answering");
    }
    if (confirmed == 0) return Fail("no Java application in slot " + SlotFileName(slot, ""));
    return kExitOk;
}

}  // namespace cli
