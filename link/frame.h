// The frame transport: the link's process-wide state, one request out and one reply in, and
// the escaping of the phone's three reserved byte values.
//
// Thread safety: nothing here takes a lock. Callers hold the link lock "LGKeepalive" around
// every exchange (PhoneConnect excepted, which runs before any other thread uses the link).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/phone_link.h"
#include "platform/port.h"

using ProgressCallback = void (*)(int percent);

// How the last exchange's reply arrived, so that "no reply in time" and "refused" stay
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

    ReplyStatus lastReply = ReplyStatus::Complete;
    // The response code of the last reply whose header arrived (0xA0 success, 0xC0 and above
    // an error); the body overwrites it in the caller's buffer, so it is kept here.
    uint8_t lastResponseCode = 0;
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

// The state of DefaultLink(), the link behind the specified free functions.
LinkState& Link();

// Reply buffer sizes used by the link's operations.
constexpr size_t kReplySize = 1024;

void SetProgressCallback(ProgressCallback callback);
// Calls the default link's progress callback with percent when one is installed.
void ReportProgress(int percent);
// Calls link's progress callback with percent when one is installed.
void ReportProgress(LinkState& link, int percent);

// True for the three byte values the frame carries only escaped.
inline bool NeedsEscape(uint8_t byte) {
    return byte == 0x7D || byte == 0x7E || byte == 0xFF;
}

// Writes byte at out as the frame carries it: 0x7D plus the byte with bit 0x20 cleared for the
// three reserved values, else the byte itself. Returns the bytes written, 1 or 2.
inline int PutEscapedByte(uint8_t* out, uint8_t byte) {
    if (!NeedsEscape(byte)) {
        out[0] = byte;
        return 1;
    }
    out[0] = 0x7D;
    out[1] = static_cast<uint8_t>(byte & ~0x20);  // 0x5D, 0x5E, 0xDF
    return 2;
}

// Escapes count bytes (0x7D, 0x7E and 0xFF become 0x7D plus the byte with bit 0x20 cleared).
// destination holds 2 * count bytes. Returns the bytes written; 0 for count <= 0.
int StuffBytes(uint8_t* destination, const uint8_t* source, int count);

// Undoes the escapes in count source bytes; destination holds count bytes. A 0x7D as the last
// of the count bytes takes source[count] as its partner, which must lie in the caller's buffer.
// Returns the bytes written; 0 for count <= 0.
int UnstuffBytes(uint8_t* destination, const uint8_t* source, int count);

// Sends one packet and reads one reply into reply (replyCapacity bytes).
//   replyMode > 0: fill the sequence byte at offset 11, read the reply by its length header;
//   replyMode = 0: send untouched, read by the length header;
//   replyMode < 0: use up a sequence number, read exactly -replyMode bytes.
// Returns -1 when the packet was not written whole, 0 when the reply stopped short, had no
// body or did not fit, else the body length (the body lands at reply[0], over the header).
// A reply declaring more than replyCapacity body bytes is read to its end, so the line stays
// in step, but only replyCapacity bytes are kept and the result is 0 (ReplyStatus::Oversize).
int PhoneExchange(uint8_t* packet, unsigned length, uint8_t* reply, size_t replyCapacity,
                  int replyMode);
// PhoneExchange on the given link's port and sequence. When link.stale is set it first drops
// whatever the phone still sends until the line stays quiet for one time-out. Sets
// link.lastReply (NoReply when nothing at all arrived) and link.stale.
int Exchange(LinkState& link, uint8_t* packet, unsigned length, uint8_t* reply,
             size_t replyCapacity, int replyMode);
