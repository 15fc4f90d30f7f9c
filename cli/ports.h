// zorvak-cli ports, --port auto, and what a failed connect tells the user. Main thread only.
#pragma once

#include <string>

#include "cli/options.h"
#include "link/phone_link.h"

namespace cli {

// Lists the candidate ports on stdout (TAB-separated, or --json), probing the free USB and
// Bluetooth ones with --probe. Needs no port; returns kExitOk.
int RunPorts(const Invocation& call);

// The port --port auto stands for: the first candidate that answers as a phone, each asked
// through open (the serial port when empty) with the handshake's first command only. With
// verbose, what was tried goes to stderr; when nothing answered, it goes there in any case and
// the result is "".
std::string FindPhonePort(bool verbose, int timeoutMs, const PortOpener& open);

// zorvak-cli's lines for a failed connect to port: what went wrong and why in its own words,
// then the connection failure message the window shows. Each line carries the prefix.
std::string ConnectFailureText(const ConnectResult& result, const std::string& port, int timeoutMs);

}  // namespace cli
