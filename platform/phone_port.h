// Opening the port a user named, whatever is behind it: "bluetooth:<address or name>" reaches a
// paired phone through BlueZ; anything else is a serial device, which ModemManager is asked to
// leave alone while it is open.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/port.h"

namespace platform {

// Receives what only a verbose run shows (ModemManager not letting go of a device).
using PortNote = std::function<void(const std::string& text)>;

std::unique_ptr<Port> OpenPhonePort(const std::string& devicePath, OpenError* error);
std::unique_ptr<Port> OpenPhonePortNoting(const std::string& devicePath, OpenError* error,
                                          const PortNote& note);

}  // namespace platform
