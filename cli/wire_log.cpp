/*
 * Wraps a port so that every read and write is logged, one line per call, while the call and its
 * result pass through unchanged. Each line holds a stamp with the time since construction and the
 * direction, then either the bytes in hex or a note for zero or negative counts. Every line is
 * flushed as it is written, so the log keeps pace with other stderr output.
 */
#include "cli/wire_log.h"

#include <cstdio>
#include <string>

namespace cli {

WireLogPort::WireLogPort(std::unique_ptr<platform::Port> port, std::ostream& log)
    : port_(std::move(port)), log_(log), opened_(std::chrono::steady_clock::now()) {}

bool WireLogPort::ReadSettings() {
    return port_->ReadSettings();
}

bool WireLogPort::ApplyLineSettings() {
    return port_->ApplyLineSettings();
}

// Only the bytes the port reports as written are logged, not the full count requested.
long WireLogPort::Write(const uint8_t* data, size_t count) {
    long written = port_->Write(data, count);
    Log('>', data, written);
    return written;
}

long WireLogPort::Read(uint8_t* data, size_t count) {
    long read = port_->Read(data, count);
    Log('<', data, read);
    return read;
}

bool WireLogPort::Flush() {
    return port_->Flush();
}

void WireLogPort::SetTimeout(int milliseconds) {
    port_->SetTimeout(milliseconds);
}

void WireLogPort::DiscardPending() {
    port_->DiscardPending();
}

size_t WireLogPort::DiscardUntilQuiet() {
    size_t dropped = port_->DiscardUntilQuiet();
    // Nothing is logged when no bytes were dropped, so quiet discards stay out of the log.
    if (dropped > 0) {
        log_ << Stamp('<') << " (" << dropped << " late bytes dropped)\n" << std::flush;
    }
    return dropped;
}

std::string WireLogPort::Stamp(char direction) const {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - opened_);
    char stamp[32];
    // 12345 ms elapsed gives "[  12.345] >": whole seconds padded to four places, then
    // milliseconds.
    std::snprintf(stamp, sizeof stamp, "[%4lld.%03lld] %c",
                  static_cast<long long>(elapsed.count() / 1000),
                  static_cast<long long>(elapsed.count() % 1000), direction);
    return stamp;
}

void WireLogPort::Log(char direction, const uint8_t* data, long count) {
    std::string line = Stamp(direction);
    if (count < 0) {
        line += " (the port failed)";
    } else if (count == 0) {
        line += " (nothing within the time-out)";
    }
    for (long i = 0; i < count; ++i) {
        // Four bytes fit a space, two hex digits and the terminating zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", data[i]);
        line += hex;
    }
    log_ << line << '\n' << std::flush;
}

}  // namespace cli
