// --port auto: the candidate ports tried one at a time with the handshake's first command
// only, until one answers as a phone does.
//
// Runs on the caller's thread and blocks for a bounded time per candidate tried: the probe's
// own bound, after a Bluetooth phone's connect bound.
#pragma once

#include <string>
#include <vector>

#include "link/connection.h"
#include "link/phone_link.h"
#include "platform/port_discovery.h"

// What became of one candidate.
struct PortTried {
    std::string path;
    bool phone = false;
    std::string outcome;  // "answered as a phone", "not tried: ...", "no reply in time", ...
};

struct PhoneSearch {
    std::string port;  // the first candidate that answered as a phone; "" when none did
    std::vector<PortTried> tried;
};

// Whether candidate may be asked unnamed: a phone or modem kind, held by nobody, that this
// user may open. False with *why saying what kept it out.
bool MayProbe(const platform::PortCandidate& candidate, std::string* why);

// Opens candidate's device (through open when given, else the serial port or, for a Bluetooth
// phone, its serial channel through BlueZ), probes it and closes it again.
PortTried ProbeCandidate(const platform::PortCandidate& candidate, int timeoutMs,
                         const PortOpener& open = {});

// Probes the candidates MayProbe lets through, in their order, and stops at the first phone.
// Every candidate appears in tried, those not asked with why.
PhoneSearch FindPhone(const std::vector<platform::PortCandidate>& candidates, int timeoutMs,
                      const PortOpener& open = {});

// FindPhone over this machine's candidates: its serial ports, then its paired Bluetooth phones
// (the roots ZORVAK_SYSTEM_ROOT names, for tests).
PhoneSearch SearchThisMachine(int timeoutMs, const PortOpener& open = {});

// "  PATH: OUTCOME" lines, one per candidate; "  (no serial device or paired Bluetooth phone
// found)" for none.
std::string DescribeSearch(const PhoneSearch& search);
