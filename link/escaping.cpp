/*
 * Implements the frame's escaping in both directions over byte ranges, each byte going through
 * PutEscapedByte or the escape byte's partner rule; EndsInLoneEscape lets a caller hold back an
 * escape whose partner is still to come.
 */
#include "link/escaping.h"

int StuffBytes(uint8_t* destination, const uint8_t* source, int count) {
    int written = 0;
    for (int i = 0; i < count; ++i) written += PutEscapedByte(destination + written, source[i]);
    return written;
}

int StuffBytesLimited(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t limit,
                      uint32_t* consumed) {
    *consumed = 0;
    uint32_t written = 0;
    // Stops either before a pair that would cross limit or at limit exactly. With limit 3 and
    // source 0x41 0x41 0x7E, two bytes go out, 0x7E would need 4, so written is 2 and *consumed 2.
    while (*consumed < count) {
        uint8_t byte = source[*consumed];
        // An escape pair that would cross the limit is left out, not cut in half.
        if (written + (NeedsEscape(byte) ? 2 : 1) > limit) break;
        written += static_cast<uint32_t>(PutEscapedByte(destination + written, byte));
        ++*consumed;
        if (written == limit) break;
    }
    return static_cast<int>(written);
}

int UnstuffBytes(uint8_t* destination, const uint8_t* source, int count) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        if (source[i] == protocol::kEscape) {
            ++i;  // may be source[count]: a range can end inside an escape pair
            destination[written++] = source[i] | protocol::kEscapeBit;
        } else {
            destination[written++] = source[i];
        }
    }
    return written;
}

bool EndsInLoneEscape(const uint8_t* bytes, int count) {
    int i = 0;
    while (i < count) {
        if (bytes[i] == protocol::kEscape) {
            if (i == count - 1) return true;
            // A pair is stepped over whole, so only an escape standing last after the walk from
            // the start counts as lone.
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}
