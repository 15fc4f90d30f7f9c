// The pieces the link's requests are built from, written once. Internal to link/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "link/frame.h"

// The packet length at offsets 1-2 and the header length, three less, at offsets 4-5, both
// big-endian: the header always runs to the end of the packet.
inline void SetPacketLengths(uint8_t* packet, unsigned length) {
    packet[1] = static_cast<uint8_t>(length >> 8);
    packet[2] = static_cast<uint8_t>(length);
    packet[4] = static_cast<uint8_t>((length - 3) >> 8);
    packet[5] = static_cast<uint8_t>(length - 3);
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
