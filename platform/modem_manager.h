// Asking ModemManager to leave a USB phone alone while Zorvak holds its port, instead of
// keeping it off every serial device on the machine. ModemManager ties the request to our bus
// connection, so a program that ends or crashes gives the device back without a word.
#pragma once

#include <memory>
#include <string>

#include "platform/system_bus.h"

namespace platform {

// Where the device tree and udev's records are read: the real ones but in tests.
struct DeviceTree {
    std::string sysfs = "/sys";
    std::string udevData = "/run/udev/data";
};

// The tree the programs read: ZORVAK_SYSFS_ROOT and ZORVAK_UDEV_DATA stand in for /sys and
// /run/udev/data when set (tests give a pseudo-terminal a USB parent that way).
DeviceTree CurrentDeviceTree();

// The uid ModemManager knows the physical device behind a character device by: udev's
// ID_MM_PHYSDEV_UID when set, else the sysfs path of the USB device the port belongs to. ""
// for a port with no USB device behind it (a built-in serial port, a pseudo-terminal).
std::string PhysicalDeviceUid(const std::string& devicePath, const DeviceTree& tree);

// Holds ModemManager's inhibition of one device for as long as it lives.
class ModemInhibition {
  public:
    // Asks ModemManager to let go of the device with uid, waiting at most timeoutMs.
    ModemInhibition(const std::string& uid, int timeoutMs);
    // Gives the device back.
    ~ModemInhibition();
    ModemInhibition(const ModemInhibition&) = delete;
    ModemInhibition& operator=(const ModemInhibition&) = delete;

    bool Held() const { return held_; }
    // Why ModemManager did not let go; "" when it did or when it is not running at all.
    const std::string& Refusal() const { return refusal_; }

  private:
    SystemBus bus_;
    std::string uid_;
    bool held_ = false;
    std::string refusal_;
};

}  // namespace platform
