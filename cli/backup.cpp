// backup and restore: everything a person keeps on the phone, as a tree to browse:
//   DIR/Audios, DIR/Images, DIR/Videos     the folders' files (and Thumbnails/ inside the last two)
//   DIR/Java/NN Name/                      a slot's files under their phone names (NN.jar, ...)
//   DIR/Custom tones/                      the custom tones under the names the window shows
#include <algorithm>
#include <map>
#include <set>

#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/java_commands.h"
#include "cli/names.h"
#include "link/local_names.h"
#include "phone/custom_tones.h"
#include "phone/java_descriptor.h"
#include "phone/java_slots.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

constexpr const char* kThumbnails = "Thumbnails";
constexpr const char* kCustomTones = "Custom tones";
const std::vector<std::string> kMediaFolders = {kAudiosFolder, kImagesFolder, kVideosFolder};

// The regular files of a folder of the backup, by name, and the other entries in *others.
std::vector<fs::path> FilesIn(const fs::path& dir, std::vector<fs::path>* others) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        std::error_code statusError;
        if (entry.is_regular_file(statusError)) {
            files.push_back(entry.path());
        } else if (others) {
            others->push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (others) std::sort(others->begin(), others->end());
    return files;
}

// A Java application's name as part of a folder name: no '/', no control characters.
std::string FolderLabel(std::string_view name) {
    std::string label;
    for (unsigned char c : name) label += c == '/' || c < 0x20 || c == 0x7F ? '_' : char(c);
    return label;
}

// ---- backup ----

void BackUpThumbnails(Session& session, const std::string& folder,
                      const std::vector<std::string>& names, const fs::path& dir,
                      BatchReport* report) {
    if (!PrepareFolder(dir, report)) return;
    report->Plan(names.size());
    for (const std::string& name : names) {
        fs::path local = dir / LocalNameFromPhone(name + ".jpg");
        if (KeepsExisting(session, local)) {
            report->PassedOver();
            continue;
        }
        std::string thumbnail = std::string(kThumbnails) + "/" + name + ".jpg";
        std::string why;
        uint64_t size = 0;
        LinkResult result = FetchToFile(session, folder, thumbnail, local, {}, &why, &size);
        // Not every file has a thumbnail; the phone makes them as it pleases.
        if (result == LinkResult::NotFound) {
            report->PassedOver();
            continue;
        }
        if (result != LinkResult::Ok) {
            report->Failed(thumbnail, "", DescribeLinkResult(result));
            if (StoppedAnswering(result)) return;
            continue;
        }
        if (why.empty()) {
            report->Done(thumbnail, local.string(), size);
        } else {
            report->Failed(thumbnail, "", why);
        }
    }
}

void BackUpJava(Session& session, const fs::path& root, BatchReport* report) {
    report->SetFolder(kJavaFolder);
    std::string problem;
    std::vector<std::string> names = session.List(kJavaFolder, &problem);
    if (!problem.empty()) report->FailedBatch(problem);
    std::vector<JavaApp> apps = InstalledApps(session, names);
    // A slot whose name was not read is still backed up, under its descriptor's name; once the
    // phone stopped answering nothing more is.
    if (std::any_of(apps.begin(), apps.end(), [](const JavaApp& app) { return !app.asked; })) {
        report->RestNotTried();
        return;
    }
    report->Plan(std::count_if(names.begin(), names.end(), [&apps](const std::string& name) {
        return std::any_of(apps.begin(), apps.end(), [&name](const JavaApp& app) {
            return name.rfind(SlotFileName(app.slot, "."), 0) == 0;
        });
    }));
    for (const JavaApp& app : apps) {
        fs::path dir = root / kJavaFolder / (SlotFileName(app.slot, " ") + FolderLabel(app.name));
        if (!PrepareFolder(dir, report)) continue;
        std::string prefix = SlotFileName(app.slot, ".");
        for (const std::string& name : names) {
            if (name.rfind(prefix, 0) != 0) continue;
            fs::path local = dir / LocalNameFromPhone(name);
            if (KeepsExisting(session, local)) {
                report->PassedOver();
                continue;
            }
            if (StoppedAnswering(DownloadTo(session, kJavaFolder, name, local, report))) {
                return;
            }
        }
    }
}

void BackUpCustomTones(Session& session, const fs::path& dir, BatchReport* report) {
    report->SetFolder(kCustomToneFolder);
    if (!PrepareFolder(dir, report)) return;
    report->Plan(CustomToneTable().size());
    for (const CustomTone& tone : CustomToneTable()) {
        fs::path path = dir / tone.displayName;
        if (KeepsExisting(session, path)) {
            report->PassedOver();
            continue;
        }
        std::string why;
        uint64_t size = 0;
        LinkResult result = FetchToFile(session, kCustomToneFolder, tone.phonePath, path,
                                        session.progress().For(tone.displayName), &why, &size);
        if (result == LinkResult::NotFound) {
            report->PassedOver();
            continue;
        }
        if (result != LinkResult::Ok) {
            report->Failed(tone.phonePath, path.string(), DescribeLinkResult(result));
            if (StoppedAnswering(result)) return;
            continue;
        }
        if (why.empty()) {
            report->Done(tone.phonePath, path.string(), size);
        } else {
            report->Failed(tone.phonePath, path.string(), why);
        }
    }
}

// ---- restore ----

std::set<std::string> PhoneNames(Session& session, const std::string& folder, BatchReport* report) {
    std::string problem;
    std::vector<std::string> names = session.List(folder, &problem);
    if (!problem.empty()) report->FailedBatch(problem);
    return {names.begin(), names.end()};
}

bool ReadForUpload(const fs::path& path, std::vector<uint8_t>* bytes, BatchReport* report,
                   const std::string& phoneName) {
    std::string why;
    if (ReadLocal(path.string(), bytes, &why)) return true;
    report->Failed(phoneName, path.string(), why);
    return false;
}

// Uploads the folder's files that the phone lacks (all with --force); returns the phone names
// uploaded.
std::set<std::string> RestoreFiles(Session& session, const std::string& folder,
                                   const std::string& prefix, const std::vector<fs::path>& files,
                                   const std::set<std::string>& onPhone, BatchReport* report) {
    std::set<std::string> uploaded;
    report->Plan(files.size());
    for (const fs::path& file : files) {
        std::optional<std::string> phone = PhoneNameFromLocal(file.filename().string());
        if (!phone) {
            report->FailedBatch(
                file.string() +
                ": no phone name is written so (only Latin-1, escapes as %XX); left alone");
            report->PassedOver();
            continue;
        }
        std::string phoneName = prefix + *phone;
        if (!session.call().force && onPhone.count(phoneName)) {
            report->Skipped(phoneName, file.string(), "already on the phone (--force overwrites)",
                            true);
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!ReadForUpload(file, &bytes, report, phoneName)) continue;
        LinkResult result = UploadBytes(session, folder, phoneName, file.string(), bytes, report);
        if (result == LinkResult::Ok) uploaded.insert(*phone);
        if (StoppedAnswering(result)) break;
    }
    return uploaded;
}

void RestoreMediaFolder(Session& session, const std::string& folder, const fs::path& dir,
                        BatchReport* report) {
    report->SetFolder(folder);
    std::vector<fs::path> others;
    std::vector<fs::path> files = FilesIn(dir, &others);
    fs::path thumbnails;
    for (const fs::path& other : others) {
        if (FolderHasThumbnails(folder) && other.filename() == kThumbnails) {
            thumbnails = other;
        } else {
            report->FailedBatch(other.string() + ": not part of a backup; left alone");
        }
    }
    std::set<std::string> uploaded =
        RestoreFiles(session, folder, "", files, PhoneNames(session, folder, report), report);
    if (thumbnails.empty()) return;
    // A thumbnail goes back with its own file; the phone's names of thumbnails cannot be listed.
    std::vector<fs::path> wanted;
    for (const fs::path& file : FilesIn(thumbnails, nullptr)) {
        std::optional<std::string> phone = PhoneNameFromLocal(file.filename().string());
        bool ofUploaded =
            phone && phone->size() > 4 && uploaded.count(phone->substr(0, phone->size() - 4));
        if (session.call().force || ofUploaded) wanted.push_back(file);
    }
    RestoreFiles(session, folder, std::string(kThumbnails) + "/", wanted, {}, report);
}

// The slot a backup's Java folder stands for: its first two characters as digits.
int SlotOfFolder(const fs::path& dir) {
    std::string name = dir.filename().string();
    if (name.size() < 2 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1]))) {
        return -1;
    }
    int slot = (name[0] - '0') * 10 + (name[1] - '0');
    return slot < kJavaSlotCount ? slot : -1;
}

// Whether the phone's slot holds exactly the backup's descriptor.
bool SameDescriptor(Session& session, int slot, const fs::path& dir) {
    std::string descriptor = SlotFileName(slot, ".jad");
    std::vector<uint8_t> local;
    std::string why;
    if (!ReadLocal((dir / descriptor).string(), &local, &why)) return false;
    FileDownload onPhone = session.link().Get(kJavaFolder, descriptor);
    return onPhone.result == LinkResult::Ok && onPhone.bytes == local;
}

void RestoreJava(Session& session, const fs::path& dir, BatchReport* report) {
    report->SetFolder(kJavaFolder);
    std::vector<fs::path> slots;
    for (const fs::path& file : FilesIn(dir, &slots)) {
        report->FailedBatch(file.string() + ": not part of a backup; left alone");
    }
    std::set<std::string> onPhone = PhoneNames(session, kJavaFolder, report);
    bool installed = false;
    for (const fs::path& slotDir : slots) {
        int slot = SlotOfFolder(slotDir);
        if (slot < 0) {
            report->FailedBatch(slotDir.string() + ": not a Java slot of a backup; left alone");
            continue;
        }
        std::string descriptor = SlotFileName(slot, ".jad");
        if (!session.call().force && onPhone.count(descriptor)) {
            if (SameDescriptor(session, slot, slotDir)) {
                report->Skipped(descriptor, slotDir.string(), "already on the phone", false);
            } else {
                report->Failed(descriptor, slotDir.string(),
                               "slot " + SlotFileName(slot, "") +
                                   " holds another application on the phone; not restored "
                                   "(--force overwrites it)");
            }
            continue;
        }
        std::vector<fs::path> files = FilesIn(slotDir, nullptr);
        report->Plan(files.size());
        // The archive first and the descriptor after it, as an install sends them.
        std::stable_partition(files.begin(), files.end(),
                              [](const fs::path& f) { return f.extension() == ".jar"; });
        for (const fs::path& file : files) {
            std::string phoneName;
            if (!SlotPhoneName(slot, file.filename().string(), &phoneName)) {
                report->FailedBatch(file.string() + ": not a slot file; left alone");
                report->PassedOver();
                continue;
            }
            std::vector<uint8_t> bytes;
            if (!ReadForUpload(file, &bytes, report, phoneName)) continue;
            LinkResult result =
                UploadBytes(session, kJavaFolder, phoneName, file.string(), bytes, report);
            installed = installed || result == LinkResult::Ok;
            if (StoppedAnswering(result)) return;
        }
    }
    if (installed) ResetJavaIndex(session.link());
}

void RestoreCustomTones(Session& session, const fs::path& dir, BatchReport* report) {
    report->SetFolder(kCustomToneFolder);
    std::vector<fs::path> others;
    for (const fs::path& file : FilesIn(dir, &others)) {
        int row = CustomToneRowByName(file.filename().c_str());
        if (row < 0) {
            report->FailedBatch(file.string() + ": not a custom tone; left alone");
            continue;
        }
        const CustomTone& tone = CustomToneTable()[row];
        report->Plan(1);
        std::vector<uint8_t> bytes;
        if (!ReadForUpload(file, &bytes, report, tone.phonePath)) continue;
        if (!session.call().force) {
            FileDownload onPhone = session.link().Get(kCustomToneFolder, tone.phonePath);
            if (onPhone.result == LinkResult::Ok) {
                bool same = onPhone.bytes == bytes;
                report->Skipped(tone.phonePath, file.string(),
                                same ? "already on the phone"
                                     : "another tone is on the phone (--force replaces it)",
                                !same);
                continue;
            }
        }
        if (StoppedAnswering(UploadBytes(session, kCustomToneFolder, tone.phonePath, file.string(),
                                         bytes, report))) {
            return;
        }
    }
    for (const fs::path& other : others) {
        report->FailedBatch(other.string() + ": not part of a backup; left alone");
    }
}

}  // namespace

int RunBackup(Session& session) {
    fs::path root = session.call().dest;
    BatchReport report(session, "");
    report.EndWithSummary();
    if (!PrepareFolder(root, &report)) return report.Finish();
    for (const std::string& folder : kMediaFolders) {
        report.SetFolder(folder);
        if (!PrepareFolder(root / folder, &report)) continue;
        std::vector<std::string> names = PullFolder(session, folder, root / folder, &report);
        if (FolderHasThumbnails(folder)) {
            BackUpThumbnails(session, folder, names, root / folder / kThumbnails, &report);
        }
    }
    BackUpJava(session, root, &report);
    BackUpCustomTones(session, root / kCustomTones, &report);
    return report.Finish();
}

int RunRestore(Session& session) {
    fs::path root = session.call().dest;
    BatchReport report(session, "");
    report.EndWithSummary();
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        report.FailedBatch(root.string() + " is not a folder");
        return report.Finish();
    }
    std::vector<fs::path> parts;
    for (const fs::path& file : FilesIn(root, &parts)) {
        report.FailedBatch(file.string() + ": not part of a backup; left alone");
    }
    for (const fs::path& part : parts) {
        std::string name = part.filename().string();
        if (std::find(kMediaFolders.begin(), kMediaFolders.end(), name) != kMediaFolders.end()) {
            RestoreMediaFolder(session, name, part, &report);
        } else if (name == kJavaFolder) {
            RestoreJava(session, part, &report);
        } else if (name == kCustomTones) {
            RestoreCustomTones(session, part, &report);
        } else {
            report.FailedBatch(part.string() + ": not part of a backup; left alone");
        }
    }
    return report.Finish();
}

}  // namespace cli
