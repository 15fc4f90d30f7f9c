/*
 * Escapes and unescapes the frame's reserved bytes 0x7D, 0x7E and 0xFF as a 0x7D followed by the
 * byte XOR 0x20. It also reads escaped numbers and length-prefixed names out of a request, and
 * cuts the incoming stream into whole requests. RequestSplitter::Next decides by the first pending
 * byte: 'A' starts an AT command ended by a zero, and anything else starts a packet whose length
 * sits at offsets 1 and 2. FieldReader keeps a cursor into borrowed bytes, so the buffer it walks
 * must outlive it.
 */
#include "sim/wire.h"

#include <algorithm>
#include <cstdio>

namespace sim {

// One byte in, one or two out: 0x7E goes out as 0x7D 0x5E, and 0x41 as itself.
void AppendEscaped(Bytes& out, uint8_t b) {
    if (NeedsEscape(b)) {
        out.push_back(kEscape);
        out.push_back(b ^ 0x20);
    } else {
        out.push_back(b);
    }
}

// Least significant byte first, each escaped on its own: the value 0x017E with width 2 gives 7D 5E
// 01.
void AppendEscapedLe(Bytes& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) AppendEscaped(out, static_cast<uint8_t>(value >> (8 * i)));
}

// Grows out by room at once, writes through a pointer, then shrinks to what was written. With room
// 2 and source 41 7E, it writes 41, finds one byte left for the pair, stops, grows out by 1 and
// returns 1.
size_t AppendEscapedFitting(Bytes& out, const uint8_t* source, size_t count, size_t room) {
    // Written through a pointer into room made beforehand: this runs for every byte of every
    // download.
    size_t start = out.size();
    out.resize(start + room);
    uint8_t* at = out.data() + start;
    uint8_t* end = at + room;
    size_t taken = 0;
    for (; taken < count; ++taken) {
        uint8_t b = source[taken];
        if (NeedsEscape(b)) {
            // A pair is written whole or not at all; the byte left behind starts the next call's
            // output.
            if (end - at < 2) break;
            *at++ = kEscape;
            *at++ = b ^ 0x20;
        } else {
            if (at == end) break;
            *at++ = b;
        }
    }
    // Drops the unused tail of room, so out ends exactly after the last byte written.
    out.resize(static_cast<size_t>(at - out.data()));
    return taken;
}

// Output is never longer than input, so count bytes made beforehand always suffice; the final
// resize trims one byte for each pair undone.
void AppendUnescaped(Bytes& out, const uint8_t* source, size_t count) {
    size_t start = out.size();
    out.resize(start + count);
    uint8_t* at = out.data() + start;
    for (size_t i = 0; i < count; ++i) {
        // A 0x7D that is the last source byte has no partner and yields nothing.
        if (source[i] != kEscape) {
            *at++ = source[i];
        } else if (i + 1 < count) {
            *at++ = source[++i] ^ 0x20;
        }
    }
    out.resize(static_cast<size_t>(at - out.data()));
}

// Two lowercase digits for each byte, with no separators: 0x7E 0x0A gives "7e0a".
std::string HexLine(const uint8_t* data, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string line;
    line.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        line.push_back(digits[data[i] >> 4]);
        line.push_back(digits[data[i] & 15]);
    }
    return line;
}

// Advances past one byte, or two for a pair; escapedLast_ tells the caller whether the value came
// from a pair. A 0x7D at the very end still consumes that byte and returns empty.
std::optional<uint8_t> FieldReader::Escaped() {
    if (position_ >= count_) return std::nullopt;
    uint8_t b = data_[position_++];
    escapedLast_ = false;
    if (b != kEscape) return b;
    if (position_ >= count_) return std::nullopt;
    escapedLast_ = true;
    return data_[position_++] ^ 0x20;
}

// Builds the number low byte first. Bytes read before a failure stay consumed, so a failed read
// leaves the position moved.
std::optional<uint32_t> FieldReader::EscapedLe(int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        auto b = Escaped();
        if (!b) return std::nullopt;
        value |= static_cast<uint32_t>(*b) << (8 * i);
    }
    return value;
}

// The length byte counts the name plus its zero, so 04 'a' 'b' 'c' 00 yields "abc" and moves five
// bytes on. A zero length, a field past the end or a missing zero leaves the position where it
// was.
std::optional<std::string> FieldReader::Name() {
    if (position_ >= count_) return std::nullopt;
    size_t length = data_[position_];
    if (length == 0 || position_ + 1 + length > count_) return std::nullopt;
    const uint8_t* text = data_ + position_ + 1;
    if (text[length - 1] != 0) return std::nullopt;
    position_ += 1 + length;
    return std::string(reinterpret_cast<const char*>(text), length - 1);
}

// For a packet, offsets 1 and 2 give a big-endian length that counts the whole packet, so 90 00 05
// x y is one five-byte request. Callers loop on this until it returns empty.
std::optional<Bytes> RequestSplitter::Next() {
    if (pending_.empty()) return std::nullopt;
    size_t length = 0;
    if (pending_[0] == 'A') {
        auto zero = std::find(pending_.begin(), pending_.end(), 0);
        if (zero == pending_.end()) return std::nullopt;
        length = static_cast<size_t>(zero - pending_.begin()) + 1;
    } else {
        if (pending_.size() < 3) return std::nullopt;
        length = static_cast<size_t>(pending_[1]) << 8 | pending_[2];
        // A length below 3 cannot hold its own header: taking one byte lets the next call look
        // again at the following offset instead of stalling.
        if (length < 3) length = 1;  // not a packet: drop the byte and look again
        if (pending_.size() < length) return std::nullopt;
    }
    // Copies the request out and erases it from the front; the rest of pending_ stays for the next
    // call.
    Bytes request(pending_.begin(), pending_.begin() + static_cast<long>(length));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(length));
    return request;
}

}  // namespace sim
