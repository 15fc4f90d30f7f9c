/*
 * Lists this machine's serial devices as port candidates. It walks the tty class folder under the
 * sys root and keeps names with a known prefix, dropping any ttyS without a UART and any node
 * missing under the dev root. Each kept candidate is then filled from the serial/by-id links,
 * udev's data file, the fd folders under the proc root and access(). The list ends up grouped by
 * kind, with name order inside each kind coming from the sorted folder listing. FindPortsAndPhones
 * appends BlueZ's paired phones, and the permission helpers stat the node and consult the group
 * and user databases.
 */
#include "platform/port_discovery.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/bluetooth.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// A folder that is missing or unreadable gives an empty list rather than an error. Names sort as
// strings, so "ttyACM10" comes before "ttyACM2".
std::vector<std::string> SortedNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Names matching none of the prefixes, such as "tty0" or "console", give nullopt, and FindPorts
// skips them.
std::optional<PortKind> KindOfNode(const std::string& name) {
    static const std::pair<const char*, PortKind> prefixes[] = {
        {"ttyACM", PortKind::UsbModem},
        {"ttyUSB", PortKind::UsbSerial},
        {"rfcomm", PortKind::Rfcomm},
        {"ttyS", PortKind::Serial},
    };
    for (const auto& [prefix, kind] : prefixes) {
        if (StartsWith(name, prefix)) return kind;
    }
    return std::nullopt;
}

// The kernel lists every possible ttyS; only those with a UART behind them (type not 0) count.
bool HasHardware(const fs::path& ttyClass, const std::string& name, PortKind kind) {
    if (kind != PortKind::Serial) return true;
    std::string type = FirstLine(ttyClass / name / "type");
    return !type.empty() && type != "0";
}

// udev's properties (E: lines) of the device numbered "major:minor".
std::map<std::string, std::string> UdevProperties(const SystemRoots& roots,
                                                  const std::string& number) {
    std::map<std::string, std::string> properties;
    // The file is named "c" plus the major:minor number, e.g. "c166:0". A missing file leaves the
    // map empty, so vendor and model stay "".
    std::ifstream in(fs::path(roots.udev) / "data" / ("c" + number));
    for (std::string line; std::getline(in, line);) {
        if (!StartsWith(line, "E:")) continue;
        size_t equals = line.find('=');
        if (equals != std::string::npos) {
            // Turns "E:ID_MODEL=Pixel_7" into the key "ID_MODEL" and the value "Pixel_7". When a
            // key repeats, the later line wins.
            properties[line.substr(2, equals - 2)] = line.substr(equals + 1);
        }
    }
    return properties;
}

// The database's name where udev found one, else the device's own with '_' for spaces.
std::string UdevName(const std::map<std::string, std::string>& properties, const std::string& key) {
    auto known = properties.find(key + "_FROM_DATABASE");
    if (known != properties.end()) return known->second;
    auto own = properties.find(key);
    if (own == properties.end()) return "";
    std::string name = own->second;
    // For example, "Pixel_7" becomes "Pixel 7".
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

// Kernel node name ("ttyACM0") -> its stable serial/by-id path.
std::map<std::string, std::string> StableNames(const std::string& devRoot) {
    std::map<std::string, std::string> stable;
    fs::path byId = fs::path(devRoot) / "serial" / "by-id";
    for (const std::string& name : SortedNames(byId)) {
        std::error_code error;
        // Entries that are not symbolic links fail here and are skipped. A link target such as
        // "../../ttyACM0" is keyed by its last part, "ttyACM0".
        fs::path target = fs::read_symlink(byId / name, error);
        // emplace keeps the first link in sorted order when two by-id names point at the same
        // node.
        if (!error) stable.emplace(target.filename().string(), (byId / name).string());
    }
    return stable;
}

bool IsNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HoldsDevice(const fs::path& fdFolder, dev_t device) {
    std::error_code error;
    for (fs::directory_iterator it(fdFolder, error), end; !error && it != end;
         it.increment(error)) {
        // stat follows the fd link to the opened file, so only character devices with the same
        // device number count. An fd folder this user cannot read ends the loop and gives false.
        struct stat info {};
        if (stat(it->path().c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
            info.st_rdev == device) {
            return true;
        }
    }
    return false;
}

// Relies on the declaration order of PortKind: UsbModem, UsbSerial, Rfcomm, Serial, Bluetooth.
int KindOrder(PortKind kind) {
    return static_cast<int>(kind);
}

bool InGroup(gid_t group) {
    // Checks the effective group first, then the supplementary groups of this process. The first
    // getgroups call only asks for the count.
    if (getegid() == group) return true;
    int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? count : 0);
    if (count > 0) count = getgroups(count, groups.data());
    return count > 0 &&
           std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

// Whether the user's account lists group, though this login may predate it.
bool AccountHasGroup(const struct group& entry) {
    // Reads the account databases rather than this process's groups, so it also sees a membership
    // added after this login began.
    const struct passwd* user = getpwuid(getuid());
    if (!user) return false;
    if (user->pw_gid == entry.gr_gid) return true;
    for (char** member = entry.gr_mem; member && *member; ++member) {
        if (std::string(*member) == user->pw_name) return true;
    }
    return false;
}

}  // namespace

SystemRoots SystemRoots::Under(const std::string& root) {
    // Under("/tmp/t") gives "/tmp/t/dev", "/tmp/t/sys", "/tmp/t/proc" and "/tmp/t/run/udev".
    return {root + "/dev", root + "/sys", root + "/proc", root + "/run/udev"};
}

SystemRoots SystemRoots::FromEnvironment() {
    const char* root = std::getenv("ZORVAK_SYSTEM_ROOT");
    // An unset or empty variable leaves every field at its default.
    return root && *root ? Under(root) : SystemRoots{};
}

const char* PortKindName(PortKind kind) {
    switch (kind) {
        case PortKind::UsbModem:
            return "usb-modem";
        case PortKind::UsbSerial:
            return "usb-serial";
        case PortKind::Rfcomm:
            return "rfcomm";
        case PortKind::Bluetooth:
            return "bluetooth";
        case PortKind::Serial:
            // Serial falls through to the shared return, so every path yields a name.
            break;
    }
    return "serial";
}

bool MayHoldPhone(PortKind kind) {
    return kind != PortKind::Serial;
}

std::vector<PortCandidate> FindPorts(const SystemRoots& roots) {
    const fs::path ttyClass = fs::path(roots.sys) / "class" / "tty";
    const std::map<std::string, std::string> stable = StableNames(roots.dev);
    std::vector<PortCandidate> candidates;
    for (const std::string& name : SortedNames(ttyClass)) {
        std::optional<PortKind> kind = KindOfNode(name);
        // The kind is checked first because HasHardware needs it; only ttyS entries pay for
        // reading the type file.
        if (!kind || !HasHardware(ttyClass, name, *kind)) continue;
        PortCandidate candidate;
        candidate.kind = *kind;
        candidate.device = (fs::path(roots.dev) / name).string();
        std::error_code error;
        if (!fs::exists(candidate.device, error)) continue;
        auto byId = stable.find(name);
        // Prefers the stable by-id link so the name survives replugging; otherwise the kernel node
        // is used.
        candidate.path = byId != stable.end() ? byId->second : candidate.device;
        // The sysfs "dev" file holds "major:minor", which is the key udev's data file is named by.
        auto properties = UdevProperties(roots, FirstLine(ttyClass / name / "dev"));
        candidate.vendor = UdevName(properties, "ID_VENDOR");
        candidate.model = UdevName(properties, "ID_MODEL");
        candidate.holders = FindHolders(candidate.device, roots.proc);
        candidate.mayOpen = access(candidate.device.c_str(), R_OK | W_OK) == 0;
        candidates.push_back(std::move(candidate));
    }
    // Stable, so the string order from SortedNames survives within each kind.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PortCandidate& a, const PortCandidate& b) {
                         return KindOrder(a.kind) < KindOrder(b.kind);
                     });
    return candidates;
}

std::vector<PortCandidate> BluetoothCandidates(const std::vector<BluetoothPhone>& phones) {
    std::vector<PortCandidate> candidates;
    for (const BluetoothPhone& phone : phones) {
        PortCandidate candidate;
        candidate.kind = PortKind::Bluetooth;
        candidate.path = kBluetoothPrefix + phone.address;
        candidate.device = candidate.path;
        candidate.model = phone.name;
        // Marked openable without a permission check, as the header explains.
        candidate.mayOpen = true;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

std::vector<PortCandidate> FindPortsAndPhones(const SystemRoots& roots) {
    std::vector<PortCandidate> candidates = FindPorts(roots);
    for (PortCandidate& phone : BluetoothCandidates(PairedSerialPhones())) {
        candidates.push_back(std::move(phone));
    }
    return candidates;
}

std::vector<PortHolder> FindHolders(const std::string& device, const std::string& procRoot) {
    std::vector<PortHolder> holders;
    struct stat node {};
    if (stat(device.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) return holders;
    // This process is excluded so that its own open of the port does not count as a holder.
    const std::string self = std::to_string(getpid());
    for (const std::string& entry : SortedNames(procRoot)) {
        // Skips non-numeric entries such as "self" and "sys".
        if (!IsNumber(entry) || entry == self) continue;
        fs::path process = fs::path(procRoot) / entry;
        if (!HoldsDevice(process / "fd", node.st_rdev)) continue;
        holders.push_back({std::stoi(entry), FirstLine(process / "comm")});
    }
    // Sorted again by number because SortedNames put "100" before "99".
    std::sort(holders.begin(), holders.end(),
              [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    return holders;
}

std::string DescribeHolders(const std::vector<PortHolder>& holders) {
    std::string text;
    for (const PortHolder& holder : holders) {
        if (!text.empty()) text += ", ";
        // An empty comm line reads as "a program", e.g. "a program (process 12)".
        std::string program = holder.program.empty() ? "a program" : holder.program;
        text += program + " (process " + std::to_string(holder.pid) + ")";
    }
    return text;
}

std::string GroupThatMayUse(const std::string& device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return "";
    const struct group* owner = getgrgid(info.st_gid);
    bool groupMayUse = (info.st_mode & S_IRGRP) && (info.st_mode & S_IWGRP);
    // Needs both the group read and write bits, a group other than gid 0, and a name in the group
    // database; otherwise returns "".
    return owner && info.st_gid != 0 && groupMayUse ? owner->gr_name : "";
}

std::string PermissionHint(const std::string& device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return "";
    std::string group = GroupThatMayUse(device);
    if (group.empty()) {
        return "no group may read and write it but root's; a udev rule must give it to a group "
               "such as dialout first";
    }
    const struct group* owner = getgrgid(info.st_gid);
    // A user already in the group needs no hint, so "" is returned. That covers owner, since a
    // non-empty group name means getgrgid found it.
    if (InGroup(info.st_gid)) return "";
    if (AccountHasGroup(*owner)) {
        return "you are in the group " + group + ", but this login started before: log in again";
    }
    return "the group " + group + " may read and write it; join it with: sudo usermod -aG " +
           group + " $USER, then log in again";
}

}  // namespace platform
