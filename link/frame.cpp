#include "link/frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "link/escaping.h"
#include "link/packet.h"

void ReportProgress(LinkState& link, int percent) {
    if (ProgressCallback callback = link.progress) callback(percent);
}

namespace {

constexpr int kCallsPerPhase = 3;

// Writes all bytes in at most three calls; true when every byte went out.
bool WriteAll(platform::Port* port, const uint8_t* data, unsigned length) {
    if (!port) return false;
    unsigned done = 0;
    for (int call = 0; call < kCallsPerPhase && done < length; ++call) {
        long n = port->Write(data + done, length - done);
        if (n <= 0) break;
        done += static_cast<unsigned>(n);
    }
    return done == length;
}

// Reads count bytes in at most three calls. A call that comes back short has already waited
// out one whole time-out of silence (Port::Read), so it ends the phase at once: a phone that
// stops, before or part-way through a reply, costs one time-out, not two or three. *failed is
// set when the port reported a failure (hang-up) rather than silence.
size_t ReadSome(platform::Port* port, uint8_t* data, size_t count, bool* failed) {
    size_t done = 0;
    for (int call = 0; call < kCallsPerPhase && done < count; ++call) {
        size_t wanted = count - done;
        long n = port->Read(data + done, wanted);
        if (n < 0) *failed = true;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < wanted) break;
    }
    return done;
}

// Reads and throws away count bytes, so an oversize reply does not stay on the line.
void Drain(platform::Port* port, size_t count) {
    uint8_t sink[256];
    while (count > 0) {
        long n = port->Read(sink, std::min(count, sizeof sink));
        if (n <= 0) return;
        count -= static_cast<size_t>(n);
    }
}

ExchangeResult Fail(LinkState& link, ReplyStatus status, int length, uint8_t responseCode = 0) {
    // Whatever of this reply is still to come must not be taken for the next one's.
    if (status == ReplyStatus::NoReply || status == ReplyStatus::Short) link.stale = true;
    return {length, status, responseCode};
}

}  // namespace

ExchangeResult Exchange(LinkState& link, uint8_t* packet, unsigned length, uint8_t* reply,
                        size_t replyCapacity, int replyMode) {
    const uint8_t* out = packet;
    unsigned outLength = length;
    std::vector<uint8_t> escapedCopy;  // only for the three sequence values that need escaping

    if (replyMode != 0) {
        uint8_t low = static_cast<uint8_t>(link.sequence & 0xFF);
        uint8_t escaped[2];
        int width = StuffBytes(escaped, &low, 1);
        if (length > 11) {
            if (width == 1) {
                packet[11] = escaped[0];
            } else {
                escapedCopy.resize(length + 1);
                uint8_t* copy = escapedCopy.data();
                copy[0] = packet[0];
                copy[3] = packet[3];
                SetPacketLengths(copy, length + 1);
                std::memcpy(copy + 6, packet + 6, 5);
                copy[11] = escaped[0];
                copy[12] = escaped[1];
                std::memcpy(copy + 13, packet + 12, length - 12);
                out = copy;
                outLength = length + 1;
            }
        }
        ++link.sequence;  // used up even when the exchange then fails
    }

    platform::Port* port = link.port.get();
    if (port) {
        if (link.stale) port->DiscardUntilQuiet();
        link.stale = false;
        port->DiscardPending();  // a reply sent twice, or one nobody asked for
    }
    if (!WriteAll(port, out, outLength)) return Fail(link, ReplyStatus::NotWritten, -1);

    size_t bodyLength;
    uint8_t responseCode = 0;
    if (replyMode < 0) {
        bodyLength = static_cast<size_t>(-static_cast<long>(replyMode));
        if (bodyLength > replyCapacity) {
            Drain(port, bodyLength);
            return Fail(link, ReplyStatus::Oversize, 0);
        }
    } else {
        if (replyCapacity < 3) return Fail(link, ReplyStatus::Oversize, 0);
        bool failed = false;
        size_t got = ReadSome(port, reply, 3, &failed);
        if (got == 0 && !failed) return Fail(link, ReplyStatus::NoReply, 0);
        if (got < 3) return Fail(link, ReplyStatus::Short, 0);
        responseCode = reply[0];
        int declared = reply[1] * 256 + reply[2];
        // No length can be trusted any more: what follows is dropped before the next request.
        if (declared < 3) {
            link.stale = true;
            return Fail(link, ReplyStatus::Oversize, 0, responseCode);
        }
        bodyLength = static_cast<size_t>(declared - 3);
        if (bodyLength == 0) return {0, ReplyStatus::Complete, responseCode};
        if (bodyLength > replyCapacity) {
            Drain(port, bodyLength);
            return Fail(link, ReplyStatus::Oversize, 0, responseCode);
        }
    }

    bool failed = false;
    size_t got = ReadSome(port, reply, bodyLength, &failed);
    if (got < bodyLength) {
        bool nothing = got == 0 && !failed && replyMode < 0;  // an AT reply never began
        return Fail(link, nothing ? ReplyStatus::NoReply : ReplyStatus::Short, 0, responseCode);
    }
    return {static_cast<int>(bodyLength), ReplyStatus::Complete, responseCode};
}
