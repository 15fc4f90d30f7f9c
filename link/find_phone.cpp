/*
 * Searches port candidates for a phone: FindPhone walks them in order, MayProbe keeps out plain
 * serial ports, held ports and ones this user may not open, and ProbeCandidate opens each
 * remaining one, runs ProbeForPhone and turns the answer into text. Every candidate leaves exactly
 * one PortTried, and the first answering as a phone ends the walk and names the port.
 * DescribeSearch renders those entries for the user.
 */
#include "link/find_phone.h"

#include "platform/bluetooth.h"
#include "platform/serial_port.h"

namespace {

std::unique_ptr<platform::Port> OpenCandidate(const std::string& device,
                                              platform::OpenError* error) {
    std::string target;
    // IsBluetoothPort fills target when device names a Bluetooth phone; that goes to the Bluetooth
    // opener, anything else opens as a serial port.
    if (platform::IsBluetoothPort(device, &target)) {
        return platform::OpenBluetoothPort(target, error);
    }
    return platform::OpenSerialPort(device, error);
}

const char* DescribeProbeAnswer(ProbeAnswer answer) {
    switch (answer) {
        case ProbeAnswer::Phone:
            return "answered as a phone";
        case ProbeAnswer::NotAPhone:
            return "answered, but not as a phone";
        case ProbeAnswer::Silent:
            return "no reply in time";
        case ProbeAnswer::Failed:
            // Failed falls out of the switch, so it shares the closing text with any value not
            // listed.
            break;
    }
    return "broken off: the device failed or refused the line settings";
}

}  // namespace

bool MayProbe(const platform::PortCandidate& candidate, std::string* why) {
    // The checks run in this order, so a candidate failing several is described by the first one
    // only.
    if (!platform::MayHoldPhone(candidate.kind)) {
        *why = "not tried: a plain serial port is used only when named";
    } else if (!candidate.holders.empty()) {
        *why = "not tried: in use by " + platform::DescribeHolders(candidate.holders);
    } else if (!candidate.mayOpen) {
        *why = "not tried: permission denied";
    } else {
        return true;
    }
    return false;
}

PortTried ProbeCandidate(const platform::PortCandidate& candidate, int timeoutMs,
                         const PortOpener& open) {
    PortTried tried{candidate.path, false, ""};
    platform::OpenError error = platform::OpenError::None;
    std::unique_ptr<platform::Port> port =
        open ? open(candidate.device, &error) : OpenCandidate(candidate.device, &error);
    if (!port) {
        tried.outcome = std::string("not opened: ") + platform::DescribeOpenError(error);
        return tried;
    }
    // The port is destroyed when the function returns, whatever the answer.
    ProbeAnswer answer = ProbeForPhone(*port, timeoutMs);
    tried.phone = answer == ProbeAnswer::Phone;
    tried.outcome = DescribeProbeAnswer(answer);
    return tried;
}

PhoneSearch FindPhone(const std::vector<platform::PortCandidate>& candidates, int timeoutMs,
                      const PortOpener& open) {
    PhoneSearch search;
    for (const platform::PortCandidate& candidate : candidates) {
        std::string why;
        if (!MayProbe(candidate, &why)) {
            search.tried.push_back({candidate.path, false, why});
            continue;
        }
        search.tried.push_back(ProbeCandidate(candidate, timeoutMs, open));
        // Candidates after the first phone never appear in tried.
        if (search.tried.back().phone) {
            search.port = candidate.path;
            break;
        }
    }
    return search;
}

PhoneSearch SearchThisMachine(int timeoutMs, const PortOpener& open) {
    return FindPhone(platform::FindPortsAndPhones(platform::SystemRoots::FromEnvironment()),
                     timeoutMs, open);
}

std::string DescribeSearch(const PhoneSearch& search) {
    // An empty list means nothing was found at all, as opposed to candidates that were all refused
    // or silent.
    if (search.tried.empty()) return "  (no serial device or paired Bluetooth phone found)\n";
    std::string text;
    for (const PortTried& tried : search.tried)
        text += "  " + tried.path + ": " + tried.outcome + "\n";
    return text;
}
