#include "platform/phone_port.h"

#include "platform/bluetooth.h"
#include "platform/leased_port.h"
#include "platform/modem_manager.h"
#include "platform/serial_port.h"

namespace platform {
namespace {

// ModemManager answers at once or not at all; a hung one must not hold up the connect.
constexpr int kModemManagerMs = 2000;

std::unique_ptr<Port> OpenSerialAsideFromModemManager(const std::string& localPath,
                                                      OpenError* error, const PortNote& note) {
    std::string uid = PhysicalDeviceUid(localPath, CurrentDeviceTree());
    if (uid.empty()) return OpenSerialPort(localPath, error);
    // Asked before the open, so that ModemManager has closed the port by the time we open it.
    auto inhibition = std::make_shared<ModemInhibition>(uid, kModemManagerMs);
    if (!inhibition->Refusal().empty() && note) note(inhibition->Refusal() + "; going on");
    std::unique_ptr<Port> port = OpenSerialPort(localPath, error);
    if (!port || !inhibition->Held()) return port;
    return std::make_unique<LeasedPort>(std::move(port), std::move(inhibition));
}

}  // namespace

std::unique_ptr<Port> OpenPhonePort(const std::string& devicePath, OpenError* error) {
    return OpenPhonePortNoting(devicePath, error, {});
}

std::unique_ptr<Port> OpenPhonePortNoting(const std::string& devicePath, OpenError* error,
                                          const PortNote& note) {
    std::string localPath = LocalDevicePath(devicePath);
    std::string target;
    if (IsBluetoothPort(localPath, &target)) return OpenBluetoothPort(target, error);
    return OpenSerialAsideFromModemManager(localPath, error, note);
}

}  // namespace platform
