// The pieces the link's requests are built from, written once. Internal to link/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "link/escaping.h"
#include "link/protocol.h"

// The packet length at offsets 1-2 and the header length, three less, at offsets 4-5, both
// big-endian: the header always runs to the end of the packet.
constexpr void SetPacketLengths(uint8_t* packet, unsigned length) {
    packet[1] = static_cast<uint8_t>(length >> 8);
    packet[2] = static_cast<uint8_t>(length);
    packet[4] = static_cast<uint8_t>((length - 3) >> 8);
    packet[5] = static_cast<uint8_t>(length - 3);
}

// Where every request's frame begins, at offset 6 of its packet.
constexpr unsigned kFrameHeadAt = 6;

// The frame head of every request: frame start, the escaped second frame start, service and
// command. Returns the bytes written.
constexpr unsigned PutFrameHead(uint8_t* at, uint8_t service, uint8_t command) {
    at[0] = protocol::kFrameStart;
    at[1] = protocol::kSecondFrameStart[0];
    at[2] = protocol::kSecondFrameStart[1];
    at[3] = service;
    at[4] = command;
    return 5;
}

// A request packet's first fourteen bytes: the stored-request envelope (lengths left for
// SetPacketLengths), the frame head, and the sequence byte's placeholder and the two reserved
// bytes, all zero. Returns the bytes written.
constexpr unsigned PutRequestStart(uint8_t* packet, uint8_t service, uint8_t command) {
    packet[0] = protocol::kPutFinal;
    packet[1] = packet[2] = 0x00;
    packet[3] = protocol::kFrameHeader;
    packet[4] = packet[5] = 0x00;
    unsigned at = kFrameHeadAt + PutFrameHead(packet + kFrameHeadAt, service, command);
    packet[at++] = 0x00;  // sequence byte, filled by the exchange
    packet[at++] = 0x00;
    packet[at++] = 0x00;
    return at;
}

// The 17-byte requests without payload, which differ only in service, command and sequence
// byte (frame length 8).
struct ShortPacket {
    uint8_t bytes[17];
};
constexpr ShortPacket MakeShortPacket(uint8_t service, uint8_t command, uint8_t sequence) {
    ShortPacket packet{};
    unsigned at = PutRequestStart(packet.bytes, service, command);
    packet.bytes[11] = sequence;
    packet.bytes[at++] = 0x08;
    packet.bytes[at++] = 0x00;
    packet.bytes[at++] = protocol::kFrameEnd;
    SetPacketLengths(packet.bytes, at);
    return packet;
}

// The low width bytes of value, little-endian and escaped; returns the bytes written.
inline unsigned PutEscapedLe(uint8_t* at, uint32_t value, int width) {
    uint8_t raw[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return static_cast<unsigned>(StuffBytes(at, raw, width));
}

// A name field: the name's length plus one, the name, its zero. Names are not escaped.
// Returns the bytes written.
inline unsigned PutNameField(uint8_t* at, const char* name, size_t length) {
    at[0] = static_cast<uint8_t>(length + 1);
    std::memcpy(at + 1, name, length + 1);
    return static_cast<unsigned>(length + 2);
}

// A name field from a name that need not be zero-terminated.
inline unsigned PutNameField(uint8_t* at, std::string_view name) {
    at[0] = static_cast<uint8_t>(name.size() + 1);
    std::memcpy(at + 1, name.data(), name.size());
    at[1 + name.size()] = 0x00;
    return static_cast<unsigned>(name.size() + 2);
}
