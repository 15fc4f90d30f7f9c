// A serial port over POSIX termios: raw, 9600 8N1, exclusive (TIOCEXCL plus flock), so a port
// that another program holds fails to open, as the phone link expects of its no-sharing open.
#pragma once

#include <memory>
#include <string>

#include "platform/port.h"

namespace platform {

// Turns the device path the dialog builds into a local device: the "\\.\" prefix is dropped,
// "COMn" (n from 1) becomes /dev/ttyS(n-1), and a path starting with "/" is kept as it is.
std::string LocalDevicePath(const std::string& devicePath);

// Opens the device read/write without becoming its controlling terminal. Returns null and
// sets *error when the device is missing, held by another program, not permitted, not a
// terminal, or fails otherwise.
std::unique_ptr<Port> OpenSerialPort(const std::string& devicePath, OpenError* error);

// A port over a connected stream socket (an RFCOMM channel), which it then owns: no line
// settings, the same time-outs as a serial port. Null (the socket closed) when it cannot be
// made non-blocking.
std::unique_ptr<Port> AdoptStreamSocket(int fd);

}  // namespace platform
