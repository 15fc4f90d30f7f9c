/*
 * Turns exchange statuses into operation results and sends the ping, the continuation packet and
 * busy-retried requests, all under the caller's link lock. ResultOf is the shared mapping; EndedBy
 * and SendWhileBusy build on it, and SendWhileBusy pings the phone with SendPing between tries.
 */
#include "link/requests.h"

#include <chrono>
#include <cstring>

#include "link/packet.h"
#include "link/protocol.h"

namespace {

using namespace protocol;

// Built once at compile time; SendPing works on a copy each time.
constexpr ShortPacket kPing = MakeShortPacket(kControlService, kPingCommand, 0x00);

}  // namespace

LinkResult ResultOf(const LinkState& link, const ExchangeResult& exchange) {
    // A closed port outranks any status, so a link that closed during the exchange reads
    // NotConnected.
    if (!link.port) return LinkResult::NotConnected;
    switch (exchange.status) {
        case ReplyStatus::Complete:
            return LinkResult::Ok;
        case ReplyStatus::NoReply:
            return LinkResult::NoReply;
        case ReplyStatus::NotWritten:
        case ReplyStatus::Short:
        case ReplyStatus::Oversize:
            return LinkResult::BrokenOff;
    }
    // Reached only for a status value outside the listed cases.
    return LinkResult::BrokenOff;
}

LinkResult EndedBy(const LinkState& link, const ExchangeResult& exchange) {
    LinkResult result = ResultOf(link, exchange);
    // Example: a whole reply that the operation could not use gives BrokenOff, while NoReply stays
    // NoReply.
    return result == LinkResult::Ok ? LinkResult::BrokenOff : result;
}

bool StopAsked(const LinkState& link) {
    // An empty stopAsked means nobody can ask for a stop.
    return link.stopAsked && link.stopAsked();
}

ExchangeResult SendPing(LinkState& link) {
    // A writable copy: the exchange writes the sequence byte into it.
    ShortPacket packet = kPing;
    uint8_t reply[kReplySize];
    return Exchange(link, packet.bytes, sizeof packet.bytes, reply, sizeof reply, 1);
}

ExchangeResult SendContinuation(LinkState& link, uint8_t* reply, size_t replyCapacity) {
    uint8_t packet[sizeof kContinuation];
    // Exchange takes a writable packet, so the constant is copied first.
    std::memcpy(packet, kContinuation, sizeof packet);
    return Exchange(link, packet, sizeof packet, reply, replyCapacity, 0);
}

BusyOutcome SendWhileBusy(LinkState& link, uint8_t* request, unsigned length, uint8_t* reply,
                          size_t replyCapacity) {
    // Fixed before the first try, so the time spent on every exchange and ping counts against it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(link.busyDeadlineMs);
    for (;;) {
        BusyOutcome outcome;
        if (StopAsked(link)) {
            // No exchange took place, so the length is zeroed.
            outcome.exchange.length = 0;
            outcome.result = LinkResult::Interrupted;
            return outcome;
        }
        outcome.exchange = Exchange(link, request, length, reply, replyCapacity, 1);
        outcome.result = ResultOf(link, outcome.exchange);
        // Only a whole five-byte reply is tried again. Example: Ok with a 5-byte body loops, Ok
        // with a 12-byte body returns Ok, and NoReply returns at once.
        if (outcome.exchange.length != kBusyBody || outcome.result != LinkResult::Ok) {
            return outcome;
        }
        // Checked only after a busy reply, so the result keeps that last busy exchange and says
        // StillBusy.
        if (std::chrono::steady_clock::now() >= deadline) {
            outcome.result = LinkResult::StillBusy;
            return outcome;
        }
        ExchangeResult ping = SendPing(link);
        // A failed ping ends the request with the ping's own result and drops the busy reply's
        // length.
        if (ping.status != ReplyStatus::Complete) {
            outcome.result = ResultOf(link, ping);
            outcome.exchange.length = 0;
            return outcome;
        }
    }
}

bool CarriableName(std::string_view name, size_t maxLength) {
    // Sizes are in bytes. Example: "a:b" is refused, and so is a 255-byte name when maxLength is
    // 254.
    return !name.empty() && name.size() <= maxLength && name.find('\0') == std::string_view::npos &&
           name.find(':') == std::string_view::npos;
}
