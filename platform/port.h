// The byte pipe to the phone. The link layer sees only this interface, so a serial port, a
// pseudo-terminal and the in-memory port of the tests are interchangeable.
//
// Thread safety: a port is used by one thread at a time; the link lock serialises its users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Port {
  public:
    virtual ~Port() = default;

    // Reads the line settings; false when the device refuses (the connection's -2).
    virtual bool ReadSettings() = 0;
    // Applies 9600 baud, 8 data bits, no parity, one stop bit, raw; false on failure (-3).
    virtual bool ApplyLineSettings() = 0;

    // Writes up to count bytes. Returns the number written (may be short, 0 when the line
    // stayed blocked for the whole time-out), or -1 when the device failed or vanished.
    virtual long Write(const uint8_t* data, size_t count) = 0;

    // Reads up to count bytes, waiting while bytes keep arriving. Returns the number read,
    // fewer than count when the line stayed silent for the whole time-out, or -1 when the
    // device failed or vanished.
    virtual long Read(uint8_t* data, size_t count) = 0;

    // Waits until everything written has left; false on failure.
    virtual bool Flush() = 0;

    // The longest a read or write waits for the next byte, in milliseconds.
    virtual void SetTimeout(int milliseconds) = 0;

    // Drops the bytes that have already arrived, without waiting. Ports whose input is a
    // script of what is still to come (tests) keep it.
    virtual void DiscardPending() {}

    // Reads and drops bytes until the line has stayed silent for one whole time-out, or failed,
    // or two replies of the longest length went by (a line that never falls quiet must not
    // hold the caller for ever). Returns the bytes dropped.
    virtual size_t DiscardUntilQuiet() {
        constexpr size_t kMostDropped = 2 * 65535;
        uint8_t sink[256];
        size_t dropped = 0;
        while (dropped < kMostDropped) {
            long n = Read(sink, sizeof sink);
            if (n <= 0) return dropped;
            dropped += static_cast<size_t>(n);
            if (static_cast<size_t>(n) < sizeof sink) return dropped;
        }
        return dropped;
    }
};

// Why a port did not open; the user needs to know about missing permission in particular. The
// Bluetooth ones say which step of reaching a paired phone through BlueZ failed.
enum class OpenError {
    None,
    NotFound,
    Busy,
    PermissionDenied,
    NotATerminal,
    Other,
    BluetoothNotRunning,
    NoBluetoothAdapter,
    BluetoothAdapterOff,
    NotPaired,
    NoSerialService,
    BluetoothRefused,
    BluetoothNoReply,
};

const char* DescribeOpenError(OpenError error);

}  // namespace platform
