/*
 * Lists the candidate serial and Bluetooth ports, optionally probing each one, and turns
 * link-level results into messages for the user. RunPorts asks the platform layer for candidates,
 * probes each when --probe and MayProbe allow it, and prints tab-separated lines or one JSON array
 * at the end. FindPhonePort wraps the machine-wide search behind --port auto. ConnectFailureText
 * builds the two-line report of a failed connect, with Cause choosing a message from the result
 * code and from whether anything answered.
 */
#include "cli/ports.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "link/connection.h"
#include "link/find_phone.h"
#include "platform/serial_port.h"

namespace cli {
namespace {

constexpr const char* kTryPorts = "try `zorvak-cli ports` to find the phone's port";

std::string Description(const platform::PortCandidate& candidate) {
    // Vendor and model are joined by one space when both are present; either one stands alone when
    // the other is empty, and the result is empty when both are.
    std::string text = candidate.vendor;
    if (!candidate.model.empty()) text += (text.empty() ? "" : " ") + candidate.model;
    return text;
}

std::string Availability(const platform::PortCandidate& candidate) {
    // Holders take precedence: a port another program holds reads as in use even when this user
    // could open it.
    if (!candidate.holders.empty()) {
        return "in use by " + platform::DescribeHolders(candidate.holders);
    }
    return candidate.mayOpen ? "free" : "no permission";
}

// The link's own time-out, so that a probe waits as long as a connect would.
int TimeoutOf(const Invocation& call) {
    // --timeout is in seconds and the probe wants milliseconds; with no --timeout, the default is
    // read from a freshly built PhoneLink.
    return call.timeoutSeconds > 0 ? call.timeoutSeconds * 1000 : PhoneLink().Timeout();
}

// The probe's outcome for the candidates --probe may ask, else null.
nlohmann::json Probe(const platform::PortCandidate& candidate, const Invocation& call) {
    std::string why;
    // A candidate that is not probed shows no probe result at all, and why is not reported.
    if (!call.probe || !MayProbe(candidate, &why)) return nullptr;
    PortTried tried = ProbeCandidate(candidate, TimeoutOf(call));
    return {{"phone", tried.phone}, {"outcome", tried.outcome}};
}

void PrintLine(const platform::PortCandidate& candidate, const nlohmann::json& probe) {
    std::string description = Description(candidate);
    std::cout << candidate.path << "\t" << platform::PortKindName(candidate.kind) << "\t"
              << (description.empty() ? "-" : description) << "\t" << Availability(candidate);
    // The probe's outcome is appended to the availability column after "; ".
    if (!probe.is_null()) std::cout << "; " << probe["outcome"].get<std::string>();
    std::cout << "\n";
}

nlohmann::json AsJson(const platform::PortCandidate& candidate, const nlohmann::json& probe) {
    nlohmann::json holders = nlohmann::json::array();
    for (const platform::PortHolder& holder : candidate.holders) {
        holders.push_back({{"pid", holder.pid}, {"program", holder.program}});
    }
    // Candidates that were not probed carry null for phone and probe, not false.
    return {{"path", candidate.path},
            {"device", candidate.device},
            {"kind", platform::PortKindName(candidate.kind)},
            {"vendor", candidate.vendor},
            {"model", candidate.model},
            {"holders", std::move(holders)},
            {"may_open", candidate.mayOpen},
            {"phone", probe.is_null() ? nlohmann::json() : probe["phone"]},
            {"probe", probe.is_null() ? nlohmann::json() : probe["outcome"]}};
}

std::string CannotOpen(const ConnectResult& result, const std::string& local) {
    std::string why = DescribeOpenFailure(result.openError, local);
    // Only a missing device gets the hint to run the ports command.
    if (result.openError == platform::OpenError::NotFound) why += "; " + std::string(kTryPorts);
    return "cannot open " + local + ": " + why;
}

std::string Cause(const ConnectResult& result, const std::string& local, int timeoutMs) {
    // The timeout is rounded up to whole seconds, so 1500 ms reads as "2 s" and a timeout is never
    // shown as 0 s.
    std::string seconds = std::to_string((timeoutMs + 999) / 1000);
    switch (result.code) {
        case kPortNotOpened:
            return CannotOpen(result, local);
        case kSettingsNotRead:
        case kSettingsNotApplied:
            return local + " refused the serial line settings; is it a serial port?";
        case kNoImei:
            // A missing IMEI splits on whether anything answered: silence points to the wrong
            // port, an odd answer to the wrong kind of device.
            if (!result.answered) {
                return "nothing answered on " + local + " within " + seconds + " s; " + kTryPorts;
            }
            return "the device on " + local + " answered, but not as a phone does; " + kTryPorts;
        default:
            break;
    }
    // Codes not handled above failed later in the handshake.
    if (!result.answered) {
        return "the phone on " + local + " stopped answering while connecting (no reply within " +
               seconds + " s)";
    }
    return "the phone on " + local + " refused file-transfer mode (AT*EOBEX)";
}

}  // namespace

int RunPorts(const Invocation& call) {
    std::vector<platform::PortCandidate> candidates =
        platform::FindPortsAndPhones(platform::SystemRoots::FromEnvironment());
    nlohmann::json list = nlohmann::json::array();
    for (const platform::PortCandidate& candidate : candidates) {
        nlohmann::json probe = Probe(candidate, call);
        if (call.json) {
            list.push_back(AsJson(candidate, probe));
        } else {
            PrintLine(candidate, probe);
        }
    }
    if (call.json) {
        // error_handler_t::replace makes nlohmann::json write invalid UTF-8 as U+FFFD instead of
        // throwing while dumping; the array is printed even when it is empty.
        std::cout << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else if (candidates.empty() && !call.quiet) {
        std::cerr << "zorvak-cli: no serial device or paired Bluetooth phone found\n";
    }
    return kExitOk;
}

std::string FindPhonePort(bool verbose, int timeoutMs, const PortOpener& open) {
    PhoneSearch search = SearchThisMachine(timeoutMs, open);
    // A failed search always lists what was tried; a successful one lists it only with verbose.
    if (search.port.empty()) {
        std::cerr << "zorvak-cli: no phone found; tried:\n" << DescribeSearch(search);
    } else if (verbose) {
        std::cerr << "zorvak-cli: looking for the phone:\n"
                  << DescribeSearch(search) << "zorvak-cli: using " << search.port << "\n";
    }
    return search.port;
}

std::string ConnectFailureText(const ConnectResult& result, const std::string& port,
                               int timeoutMs) {
    // message may be null; the second line then carries only the prefix.
    const char* message = ConnectionFailureMessage(result.code);
    // Cause names the local device path rather than the port as the user typed it.
    std::string local = platform::LocalDevicePath(port);
    return "zorvak-cli: " + Cause(result, local, timeoutMs) +
           "\nzorvak-cli: " + (message ? message : "") + "\n";
}

}  // namespace cli
