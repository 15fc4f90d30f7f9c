// The phone's replies, laid out where the link reads them. A reply is a response code, a
// big-endian length counting the whole reply, and a body; bodies that carry a frame end with
// 0x7E. Every reply fits the 1024 bytes the OBEX CONNECT announces.
#pragma once

#include <string>

#include "sim/wire.h"

namespace sim {

constexpr size_t kMaxReply = 1024;
constexpr size_t kMaxBody = kMaxReply - 3;
// A body this long or longer tells the link that more follows (listing and download).
constexpr size_t kMoreFollows = 960;
// Bytes in front of the text of a listing reply.
constexpr size_t kListingHeader = 22;
// Bytes in front of the data of a continuation reply.
constexpr size_t kContinuationHeader = 4;

// OBEX response codes the phone uses.
constexpr uint8_t kContinue = 0x90;
constexpr uint8_t kSuccess = 0xA0;
constexpr uint8_t kBadRequest = 0xC0;
constexpr uint8_t kForbidden = 0xC3;
constexpr uint8_t kNotFound = 0xC4;
constexpr uint8_t kUnavailable = 0xD3;

Bytes Reply(uint8_t code, const Bytes& body);
Bytes BareReply(uint8_t code);

// The answer to the OBEX CONNECT: version, flags, maximum packet length 1024.
Bytes ConnectReply();
// A small frame echoing service, command and sequence: opening packets and pings.
Bytes FrameReply(uint8_t service, uint8_t command, uint8_t sequence);
// "The phone is busy": a body of exactly five bytes.
Bytes BusyReply(uint8_t command);
// A download of a file that is not there: the body starts 0x49 0x00 0x0F.
Bytes NotFoundReply();

// A listing reply's body up to its text: kListingHeader bytes.
Bytes ListingHeader(uint8_t command);
// A continuation reply's body up to its data: kContinuationHeader bytes.
Bytes ContinuationHeader();
// Completes a body begun by one of the headers above: appends the frame end, fills in the
// length at body[1..2] and wraps it as a reply.
Bytes FinishBody(uint8_t code, Bytes body);

}  // namespace sim
