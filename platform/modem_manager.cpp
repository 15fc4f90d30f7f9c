/*
 * Finds the identifier ModemManager knows a serial device's hardware by, and asks ModemManager
 * over D-Bus, via sd-bus, to leave that device alone while a ModemInhibition lives.
 * PhysicalDeviceUid reads it from udev's record for the character device, else climbs sysfs to the
 * owning USB device. CurrentDeviceTree lets environment variables move both trees elsewhere. The
 * constructor requests the inhibition, and the destructor releases it only when it was granted.
 */
#include "platform/modem_manager.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <systemd/sd-bus.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.ModemManager1";
constexpr const char* kObject = "/org/freedesktop/ModemManager1";

std::string DeviceNumber(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

std::string UdevProperty(const std::string& recordPath, const std::string& key) {
    std::ifstream record(recordPath);
    std::string line;
    // udev records hold properties as "E:KEY=value" lines; the first match wins, and a missing
    // record or key gives "".
    const std::string prefix = "E:" + key + "=";
    while (std::getline(record, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    }
    return "";
}

// The nearest ancestor that is a whole USB device (it has a vendor id; its interfaces do not).
std::string UsbDeviceAbove(const std::filesystem::path& node, const std::filesystem::path& top) {
    std::error_code ignored;
    // Stops at the filesystem root or at the sysfs top, so the search never leaves the tree given.
    for (std::filesystem::path dir = node; dir.has_relative_path() && dir != top;
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "idVendor", ignored)) return dir.string();
    }
    return "";
}

}  // namespace

DeviceTree CurrentDeviceTree() {
    DeviceTree tree;
    if (const char* sysfs = getenv("ZORVAK_SYSFS_ROOT")) tree.sysfs = sysfs;
    if (const char* udev = getenv("ZORVAK_UDEV_DATA")) tree.udevData = udev;
    return tree;
}

std::string PhysicalDeviceUid(const std::string& devicePath, const DeviceTree& tree) {
    struct stat info {};
    if (stat(devicePath.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return "";
    const std::string number = DeviceNumber(info.st_rdev);
    std::string fromUdev = UdevProperty(tree.udevData + "/c" + number, "ID_MM_PHYSDEV_UID");
    if (!fromUdev.empty()) return fromUdev;
    char real[PATH_MAX];
    // sysfs's /dev/char/MAJOR:MINOR entry links to the device's node, and the resolved real path
    // is what the walk climbs from.
    if (!realpath((tree.sysfs + "/dev/char/" + number).c_str(), real)) return "";
    return UsbDeviceAbove(real, tree.sysfs);
}

ModemInhibition::ModemInhibition(const std::string& uid, int timeoutMs)
    : bus_(timeoutMs), uid_(uid) {
    if (!bus_.Connected()) return;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int result = sd_bus_call_method(bus_.get(), kService, kObject, kService, "InhibitDevice",
                                    &error, nullptr, "sb", uid_.c_str(), 1);
    if (result >= 0) {
        held_ = true;
    } else {
        BusReply reply = ReplyFromError(result, &error);
        if (reply.status == BusReply::NoReply) {
            refusal_ = "ModemManager did not answer in time";
        } else if (reply.status != BusReply::NoService) {
            refusal_ = "ModemManager did not let go of the device: " + reply.message;
        }
    }
    sd_bus_error_free(&error);
}

ModemInhibition::~ModemInhibition() {
    // Only a granted inhibition is released; an error from the release is freed and dropped.
    if (!held_) return;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_call_method(bus_.get(), kService, kObject, kService, "InhibitDevice", &error, nullptr,
                       "sb", uid_.c_str(), 0);
    sd_bus_error_free(&error);
}

}  // namespace platform
