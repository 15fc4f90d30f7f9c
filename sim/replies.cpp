#include "sim/replies.h"

#include <algorithm>

namespace sim {

Bytes Reply(uint8_t code, const Bytes& body) {
    size_t length = body.size() + 3;
    Bytes reply(length);
    reply[0] = code;
    reply[1] = static_cast<uint8_t>(length >> 8);
    reply[2] = static_cast<uint8_t>(length);
    std::copy(body.begin(), body.end(), reply.begin() + 3);
    return reply;
}

Bytes BareReply(uint8_t code) {
    return {code, 0x00, 0x03};
}

Bytes ConnectReply() {
    return Reply(kSuccess, {0x10, 0x00, 0x04, 0x00});
}

Bytes FrameReply(uint8_t service, uint8_t command, uint8_t sequence) {
    Bytes body{kFrameStart, kEscape, 0xDF, service, command};
    AppendEscaped(body, sequence);
    body.insert(body.end(), {0x00, 0x00});
    AppendEscapedLe(body, 8, 2);  // service through frame end
    body.push_back(kFrameEnd);
    return Reply(kSuccess, body);
}

Bytes BusyReply(uint8_t command) {
    return Reply(kUnavailable, {kFrameStart, 0x20, command, 0x00, kFrameEnd});
}

Bytes NotFoundReply() {
    Bytes body{0x49, 0x00, 0x0F, kFrameStart, kEscape, 0xDF, 0x20,     0x86,
               0x00, 0x00, 0x00, 0x01,        0x00,    0x00, kFrameEnd};
    return Reply(kNotFound, body);
}

// The bytes in front of a frame's text carry nothing the link reads; none of them needs an
// escape, so the text starts at a fixed offset.
Bytes ListingHeader(uint8_t command) {
    Bytes body{0x48, 0x00, 0x00, kFrameStart, kEscape, 0xDF, 0x20, command};
    body.resize(kListingHeader, 0x00);
    return body;
}

Bytes ContinuationHeader() {
    return {0x48, 0x00, 0x00, kFrameStart};
}

Bytes FinishBody(uint8_t code, Bytes body) {
    body.push_back(kFrameEnd);
    body[1] = static_cast<uint8_t>(body.size() >> 8);
    body[2] = static_cast<uint8_t>(body.size());
    return Reply(code, body);
}

}  // namespace sim
