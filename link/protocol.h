// The byte values of the phone's requests and replies, named once for the whole link.
// Internal to link/. The simulator keeps its own names for the same values, so that a slip on
// one side is not copied to the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace protocol {

// Envelope: the OBEX opcodes and the header that carries the phone's frame.
constexpr uint8_t kObexConnect = 0x80;
constexpr uint8_t kPutFinal = 0x83;  // every stored request, and an upload's last packet
constexpr uint8_t kPut = 0x82;       // an upload packet that more packets follow
constexpr uint8_t kFrameHeader = 0x70;
constexpr uint8_t kBodyHeader = 0x49;  // an upload packet that more packets follow

// Frame bytes.
constexpr uint8_t kFrameStart = 0xFF;
constexpr uint8_t kFrameEnd = 0x7E;
constexpr uint8_t kEscape = 0x7D;
// A reserved byte travels as kEscape and the byte with this bit cleared.
constexpr uint8_t kEscapeBit = 0x20;
// The second frame-start byte of every request: a 0xFF, always sent escaped.
constexpr uint8_t kSecondFrameStart[2] = {kEscape, kFrameStart & ~kEscapeBit};

// Service bytes.
constexpr uint8_t kControlService = 0x00;
constexpr uint8_t kFileService = 0x20;

// Command bytes.
constexpr uint8_t kPingCommand = 0xA1;
constexpr uint8_t kCloseCommand = 0x82;
constexpr uint8_t kListCommand = 0x83;
constexpr uint8_t kDeleteCommand = 0x89;
constexpr uint8_t kDownloadCommand = 0x86;
constexpr uint8_t kAcknowledgeCommand = 0xA0;
constexpr uint8_t kWriteBlockCommand = 0x05;
constexpr uint8_t kWriteLastBlockCommand = 0x85;

// Replies.
constexpr uint8_t kSuccess = 0xA0;
constexpr uint8_t kFirstErrorCode = 0xC0;  // OBEX error responses start here
constexpr int kBusyBody = 5;               // a reply body of exactly this length: "busy"
constexpr int kMoreFollows = 960;          // a body this long or longer: more text or data follows
constexpr uint8_t kNotFoundStart[3] = {0x49, 0x00, 0x0F};  // a download of a missing file

// The 8-byte packet that asks for the next piece of a listing or a download.
constexpr uint8_t kContinuation[8] = {kPutFinal, 0x00, 0x08,        kFrameHeader,
                                      0x00,      0x05, kFrameStart, kFrameEnd};

// A name's length byte holds its length plus one.
constexpr size_t kMaxNameLength = 254;

}  // namespace protocol
