// The rules every operation of the file service shares: what an exchange's status means for
// it, the ping, the continuation packet and the busy rule. Internal to link/.
//
// Thread safety: none here takes a lock; callers hold their link's lock around each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/frame.h"
#include "link/link_types.h"

// What an exchange's status means for an operation: Ok for a whole reply, NoReply when nothing
// came, BrokenOff for a reply cut short or a packet not written (NotConnected when no port is
// open).
LinkResult ResultOf(const LinkState& link, const ExchangeResult& exchange);

// How a listing or download ends after an exchange without a usable reply: the exchange's own
// failure, or BrokenOff when the phone did answer but not with what the operation needed.
LinkResult EndedBy(const LinkState& link, const ExchangeResult& exchange);

// Whether the link's caller asked for the operation in progress to end (link.stopAsked).
bool StopAsked(const LinkState& link);

// One ping exchange.
ExchangeResult SendPing(LinkState& link);

// One continuation packet (the next piece of a listing or a download).
ExchangeResult SendContinuation(LinkState& link, uint8_t* reply, size_t replyCapacity);

// The last exchange of a request sent while the phone was busy, and how the request ended: Ok
// when a reply other than "busy" came, StillBusy at the deadline, else how the exchange failed.
struct BusyOutcome {
    ExchangeResult exchange;
    LinkResult result = LinkResult::Ok;
};

// Sends request; while the phone answers "busy" (a five-byte body), pings it and asks again
// until link.busyDeadlineMs has passed. A stop asked before a try sends nothing more and ends
// Interrupted.
BusyOutcome SendWhileBusy(LinkState& link, uint8_t* request, unsigned length, uint8_t* reply,
                          size_t replyCapacity);

// A name the phone can carry: not empty, no zero byte or ':' (the listing's separator), at most
// maxLength bytes.
bool CarriableName(std::string_view name, size_t maxLength);
