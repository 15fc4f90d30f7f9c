// The frame transport: a link's state, and one request out and one reply in on its port.
//
// Thread safety: nothing here takes a lock. Callers hold their link's lock around every
// exchange (a connect excepted, which runs before any other thread uses the link).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/link_types.h"
#include "platform/port.h"

using ProgressCallback = void (*)(int percent);

// How an exchange's reply arrived, so that "no reply in time" and "refused" stay
// distinguishable from a reply that simply carried no body.
enum class ReplyStatus {
    Complete,    // the whole reply was read
    NotWritten,  // the packet did not go out whole; nothing was read
    Short,       // the reply stopped short (silence, hang-up) in its header or body
    Oversize,    // the declared length exceeded the caller's buffer or was below 3
    NoReply,     // not one byte of the reply arrived within the time-out
};

struct LinkState {
    std::unique_ptr<platform::Port> port;  // none while not connected
    int32_t sequence = 1;                  // only its low byte goes on the wire
    std::atomic<ProgressCallback> progress{nullptr};
    // Keep-alive stop request: each keep-alive thread runs while this still holds the
    // generation it was started with; a stop request advances it.
    std::atomic<uint32_t> keepAliveGeneration{0};
    // Set: a download ends after its exchange in progress, with BrokenOff, until the next
    // connect, so that a program told to stop does not first wait out a long file. Set from
    // any thread, a signal handler included.
    std::atomic<bool> breakOff{false};

    char imei[16] = {};  // the 15 digits of the last "AT+CGSN" reply
    // How ports are opened: the serial port by default; tests put an in-memory port here.
    PortOpener openPort;
    // The longest a read or write waits for the next byte. A silent phone fails an exchange
    // after this; a phone at 9600 baud sends a byte about every millisecond, so a steady
    // reply of any length never trips it. Four seconds leave room for a phone that thinks
    // before answering and keep a silent phone's failure well inside ten seconds.
    int timeoutMs = 4000;

    // Set when an exchange ended without its whole reply: the rest may still be on its way.
    // The next exchange first waits for the line to fall quiet and drops what arrives, so a
    // late reply is never read as the answer to a later request.
    bool stale = false;
    // How long a phone may keep answering "busy" to one request before the operation gives
    // up with StillBusy.
    int busyDeadlineMs = 30000;
    // The most listing text kept; a longer listing ends Cut at its last whole name.
    size_t listingLimit = 4 * 1024 * 1024;
    // The largest announced file size a download accepts (larger: TooLarge, nothing sent
    // after the first reply). The fuzz targets lower it to stay under their allocation limit.
    uint64_t downloadLimit = kMaxPhoneFileSize;
};

// What one exchange ended with.
struct ExchangeResult {
    // -1 when the packet was not written whole, 0 when the reply stopped short, had no body or
    // did not fit, else the body length (the body lands at reply[0], over the header).
    int length = 0;
    ReplyStatus status = ReplyStatus::Complete;
    // The reply's response code (0xA0 success, 0xC0 and above an error) when its header
    // arrived, else 0: the body overwrites it in the caller's buffer.
    uint8_t responseCode = 0;
};

// Reply buffer sizes used by the link's operations.
constexpr size_t kReplySize = 1024;

// Calls link's progress callback with percent when one is installed.
void ReportProgress(LinkState& link, int percent);

// Sends one packet on link's port and reads one reply into reply (replyCapacity bytes).
//   replyMode > 0: fill the sequence byte at offset 11, read the reply by its length header;
//   replyMode = 0: send untouched, read by the length header;
//   replyMode < 0: use up a sequence number, read exactly -replyMode bytes.
// A reply declaring more than replyCapacity body bytes is read to its end, so the line stays
// in step, but only replyCapacity bytes are kept and the length is 0 (ReplyStatus::Oversize).
// When link.stale is set it first drops whatever the phone still sends until the line stays
// quiet for one time-out; it sets link.stale when this reply may still be on its way.
[[nodiscard]] ExchangeResult Exchange(LinkState& link, uint8_t* packet, unsigned length,
                                      uint8_t* reply, size_t replyCapacity, int replyMode);
