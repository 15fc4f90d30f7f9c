#include "cli/java_commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "link/connection.h"
#include "link/file_service.h"
#include "lists/java_descriptor.h"
#include "platform/named_mutex.h"
#include "transfer/java_slots.h"

namespace cli {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Fail(const std::string& why) {
    std::cerr << "zorvak-cli: " << why << "\n";
    return kFailed;
}

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using PhoneBytes = std::unique_ptr<uint8_t, FreeDeleter>;

// A slot number as typed: 0 to 63, one or two digits.
bool ParseSlot(const std::string& text, int* slot) {
    if (text.empty() || text.size() > 2) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    *slot = std::atoi(text.c_str());
    return *slot < kJavaSlotCount;
}

// The names of the "Java" folder, or false when the listing broke off.
bool ListJavaFolder(std::vector<std::string>* names) {
    // Held across the listing so the keep-alive's ping cannot overwrite how it ended.
    platform::NamedLock held(LinkLock());
    std::string text = PhoneListFolder(kJavaFolder);
    if (Link().lastReply != ReplyStatus::Complete) return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t colon = text.find(':', start);
        std::string entry = text.substr(start, colon == std::string::npos ? colon : colon - start);
        if (!entry.empty()) names->push_back(entry);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return true;
}

// The slots whose descriptor the folder holds, as the window's Java view counts them.
std::vector<int> InstalledSlots(const std::vector<std::string>& names) {
    std::vector<int> slots;
    for (const std::string& name : names) {
        int slot = JavaSlotFromDescriptorName(name);
        if (slot >= 0) slots.push_back(slot);
    }
    return slots;
}

int RunJavaList(const std::vector<std::string>& args) {
    if (!args.empty()) return kUsage;
    std::vector<std::string> names;
    if (!ListJavaFolder(&names))
        return Fail("listing of Java broken off: the phone stopped answering");
    for (const std::string& entry : names) {
        int slot = JavaSlotFromDescriptorName(entry);
        if (slot < 0) continue;
        uint32_t size = 0;
        TransferReport report;
        PhoneBytes bytes(PhoneGetFile(entry.c_str(), kJavaFolder, &size, &report));
        // An unreadable descriptor is listed under its own name, as the window shows it.
        std::string name = report.outcome == TransferOutcome::Complete && bytes
                               ? JavaNameFromDescriptor(bytes.get(), size, entry)
                               : entry;
        std::printf("%02d\t%s\n", slot, name.c_str());
    }
    return kOk;
}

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
        InstallFile file{path, "", "", {}};
        if (!std::filesystem::is_regular_file(path)) {
            Fail("cannot read " + path + ": not a file");
            return false;
        }
        if (!SlotExtension(path, &file.extension) || !SlotPhoneName(slot, path, &file.phoneName)) {
            Fail(path + " has no usable extension (.jar, .jad, .mf)");
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        file.bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (!in.eof() && !in) {
            Fail("cannot read " + path);
            return false;
        }
        if (file.bytes.size() > UINT32_MAX) {
            Fail(path + " is too large for the phone");
            return false;
        }
        files->push_back(std::move(file));
    }
    return true;
}

bool Upload(const std::string& phoneName, const std::vector<uint8_t>& bytes) {
    TransferReport report;
    PhonePutFile(phoneName.c_str(), kJavaFolder, static_cast<uint32_t>(bytes.size()), bytes.data(),
                 &report);
    if (report.outcome == TransferOutcome::Complete) return true;
    Fail("Java/" + phoneName + ": transfer broken off");
    return false;
}

int RunJavaInstall(const std::vector<std::string>& args) {
    std::vector<std::string> paths(args.begin(), args.end());
    int slot = -1;
    if (!paths.empty() && paths[0] == "--slot") {
        if (paths.size() < 2 || !ParseSlot(paths[1], &slot)) return kUsage;
        paths.erase(paths.begin(), paths.begin() + 2);
    }
    if (paths.empty()) return kUsage;

    if (slot < 0) {
        std::vector<std::string> names;
        if (!ListJavaFolder(&names)) {
            return Fail("listing of Java broken off: the phone stopped answering");
        }
        std::vector<int> used = InstalledSlots(names);
        slot = FindFreeJavaSlot(used.data(), static_cast<int>(used.size()));
        if (slot >= kJavaSlotCount) {
            return Fail(
                "64 Java applications are installed, the most the phone holds: remove "
                "one or overwrite one with --slot");
        }
    }
    std::vector<InstallFile> files;
    if (!PrepareFiles(paths, slot, &files)) return kFailed;

    JavaInstallSeen seen;
    for (const InstallFile& file : files) {
        if (!Upload(file.phoneName, file.bytes)) return kFailed;
        seen.Note(file.extension, file.path);
    }
    if (seen.NeedsManifest() && !seen.jarPath().empty()) {
        std::vector<uint8_t> manifest;
        if (ReadJarManifest(seen.jarPath(), &manifest)) {
            for (const std::string& name : seen.DerivedFiles(slot)) {
                if (!Upload(name, manifest)) return kFailed;
            }
        } else {
            std::cerr << "zorvak-cli: " << seen.jarPath()
                      << " holds no readable META-INF/MANIFEST.MF; no descriptor or manifest "
                         "was made from it\n";
        }
    }
    ResetJavaIndex();
    std::printf("installed in slot %02d\n", slot);
    return kOk;
}

int RunJavaRemove(const std::vector<std::string>& args) {
    int slot = 0;
    if (args.size() != 1 || !ParseSlot(args[0], &slot)) return kUsage;
    if (DeleteJavaSlot(slot) == 0) {
        return Fail("no Java application in slot " + SlotFileName(slot, ""));
    }
    return kOk;
}

}  // namespace

int RunJavaCommand(const std::vector<std::string>& args) {
    if (args.empty()) return kUsage;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "java-ls") return RunJavaList(rest);
    if (args[0] == "java-install") return RunJavaInstall(rest);
    if (args[0] == "java-rm") return RunJavaRemove(rest);
    return kUsage;
}

}  // namespace cli
