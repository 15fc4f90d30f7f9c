#include "cli/commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "link/connection.h"
#include "link/file_service.h"
#include "platform/named_mutex.h"

namespace cli {
namespace {

int Fail(const std::string& why) {
    std::cerr << "zorvak-cli: " << why << "\n";
    return kExitFailed;
}

const char* Describe(TransferOutcome outcome) {
    switch (outcome) {
        case TransferOutcome::Complete: return "complete";
        case TransferOutcome::NotFound: return "no such file on the phone";
        case TransferOutcome::BrokenOff: return "transfer broken off: the phone stopped answering";
        case TransferOutcome::Refused: return "the phone refused the transfer";
        case TransferOutcome::NothingReceived: return "the phone sent no data";
    }
    return "transfer failed";
}

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

// Writes the bytes beside dest first, so a failure never leaves a partial file at dest.
bool WriteWhole(const std::filesystem::path& dest, const uint8_t* data, size_t size) {
    std::filesystem::path part = dest;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) {
            std::filesystem::remove(part);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(part, dest, error);
    if (error) std::filesystem::remove(part, error);
    return !error;
}

}  // namespace

std::string SafeLocalName(const std::string& phoneName) {
    std::string name = phoneName.substr(phoneName.find_last_of("/\\") == std::string::npos
                                            ? 0
                                            : phoneName.find_last_of("/\\") + 1);
    if (name.empty() || name == "." || name == "..") return "download";
    return name;
}

int RunInfo(const Args& args) {
    if (!args.empty()) return kExitUsage;
    std::cout << "IMEI: " << PhoneImei() << "\n";
    return kExitOk;
}

int RunList(const Args& args) {
    if (args.size() != 1) return kExitUsage;
    // Held across the listing so the keep-alive's ping cannot overwrite how it ended.
    platform::NamedLock held(LinkLock());
    const char* listing = PhoneListFolder(args[0].c_str());
    if (Link().lastReply != ReplyStatus::Complete) {
        return Fail("listing of " + args[0] + " broken off: the phone stopped answering");
    }
    std::string text(listing);
    size_t start = 0;
    while (start <= text.size()) {
        size_t colon = text.find(':', start);
        std::string entry = text.substr(start, colon == std::string::npos ? std::string::npos
                                                                          : colon - start);
        if (!entry.empty()) std::cout << entry << "\n";
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return kExitOk;
}

int RunGet(const Args& args) {
    if (args.size() < 2 || args.size() > 3) return kExitUsage;
    const std::string& folder = args[0];
    const std::string& name = args[1];
    std::filesystem::path dest = args.size() == 3 ? args[2] : SafeLocalName(name);
    if (std::filesystem::is_directory(dest)) dest /= SafeLocalName(name);

    uint32_t size = 0;
    TransferReport report;
    std::unique_ptr<uint8_t, FreeDeleter> data(
        PhoneGetFile(name.c_str(), folder.c_str(), &size, &report));
    if (report.outcome != TransferOutcome::Complete) {
        return Fail(folder + "/" + name + ": " + Describe(report.outcome));
    }
    if (!WriteWhole(dest, data.get(), data ? size : 0)) {
        return Fail("cannot write " + dest.string());
    }
    return kExitOk;
}

int RunPut(const Args& args) {
    if (args.size() < 2 || args.size() > 3) return kExitUsage;
    const std::string& folder = args[0];
    std::filesystem::path file = args[1];
    std::string name = args.size() == 3 ? args[2] : file.filename().string();
    if (std::filesystem::is_directory(file)) return Fail(file.string() + " is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail("cannot read " + file.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() > UINT32_MAX) return Fail(file.string() + " is too large for the phone");

    TransferReport report;
    PhonePutFile(name.c_str(), folder.c_str(), static_cast<uint32_t>(bytes.size()), bytes.data(),
                 &report);
    if (report.outcome != TransferOutcome::Complete) {
        return Fail(folder + "/" + name + ": " + Describe(report.outcome));
    }
    return kExitOk;
}

int RunRemove(const Args& args) {
    if (args.size() != 2) return kExitUsage;
    if (PhoneDeleteFile(args[0].c_str(), args[1].c_str()) != 1) {
        return Fail("the phone refused to delete " + args[0] + "/" + args[1]);
    }
    return kExitOk;
}

}  // namespace cli
