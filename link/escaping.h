// The frame's escaping of its three reserved byte values (0x7D, 0x7E, 0xFF), both ways, for
// every request and reply of the link. Pure functions; any thread.
#pragma once

#include <cstdint>

#include "link/protocol.h"

// True for the three byte values the frame carries only escaped.
constexpr bool NeedsEscape(uint8_t byte) {
    return byte == protocol::kEscape || byte == protocol::kFrameEnd ||
           byte == protocol::kFrameStart;
}

// Writes byte at out as the frame carries it: the escape byte plus the byte with bit 0x20
// cleared for the three reserved values, else the byte itself. Returns the bytes written, 1 or 2.
inline int PutEscapedByte(uint8_t* out, uint8_t byte) {
    if (!NeedsEscape(byte)) {
        out[0] = byte;
        return 1;
    }
    out[0] = protocol::kEscape;
    out[1] = static_cast<uint8_t>(byte & ~protocol::kEscapeBit);  // 0x5D, 0x5E, 0xDF
    return 2;
}

// Escapes count bytes (0x7D, 0x7E and 0xFF become 0x7D plus the byte with bit 0x20 cleared).
// destination holds 2 * count bytes. Returns the bytes written; 0 for count <= 0.
int StuffBytes(uint8_t* destination, const uint8_t* source, int count);

// StuffBytes bounded by limit output bytes; *consumed counts the source bytes escaped.
// Never writes beyond limit: an escape pair that would cross it is left out.
int StuffBytesLimited(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t limit,
                      uint32_t* consumed);

// Undoes the escapes in count source bytes; destination holds count bytes. A 0x7D as the last
// of the count bytes takes source[count] as its partner, which must lie in the caller's buffer.
// Returns the bytes written; 0 for count <= 0.
int UnstuffBytes(uint8_t* destination, const uint8_t* source, int count);

// True when the count escaped bytes end in an escape byte whose partner is still to come.
bool EndsInLoneEscape(const uint8_t* bytes, int count);
