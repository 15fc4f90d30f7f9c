// Paired Bluetooth phones and their serial channel, through BlueZ on the system bus: no rfcomm
// binding, no root. The channel is the RFCOMM socket BlueZ hands to a client profile we
// register for the Serial Port service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/port.h"

namespace platform {

// What a port name starts with when it names a Bluetooth phone: "bluetooth:<address or name>".
inline constexpr const char* kBluetoothPrefix = "bluetooth:";
// The Serial Port service's UUID (0x1101).
inline constexpr const char* kSerialPortUuid = "00001101-0000-1000-8000-00805f9b34fb";

// "bluetooth:..." in any case: the address or name after the prefix; else "" with false.
bool IsBluetoothPort(const std::string& portName, std::string* target = nullptr);

struct BluetoothPhone {
    std::string name;     // the alias the user gave it, else the name it announces
    std::string address;  // "00:11:22:33:44:55"
    bool operator==(const BluetoothPhone&) const = default;
};

// The paired devices that offer the Serial Port service on a powered adapter, by name. Empty
// when BlueZ is not running, there is no adapter, or none is paired; never waits beyond a short
// bound.
std::vector<BluetoothPhone> PairedSerialPhones();

// Connects the Serial Port service of the paired phone named by target (its address, or its
// name or alias, any case) and returns a port over its RFCOMM socket. Null with *error saying
// which step failed: BlueZ not running, no adapter, adapter off, not paired, no Serial Port
// service, refused, or no reply in time (connectTimeoutMs).
std::unique_ptr<Port> OpenBluetoothPort(const std::string& target, OpenError* error,
                                        int connectTimeoutMs = 12000);

}  // namespace platform
