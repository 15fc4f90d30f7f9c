// Bytes on the phone's side of the line: the escaping of the frame's three reserved values,
// a reader that walks a request's fields, and the splitting of the incoming byte stream into
// AT commands and packets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kEscape = 0x7D;
constexpr uint8_t kFrameEnd = 0x7E;
constexpr uint8_t kFrameStart = 0xFF;

inline bool NeedsEscape(uint8_t b) {
    return b == 0x7D || b == 0x7E || b == 0xFF;
}

// Appends b escaped (one or two bytes).
void AppendEscaped(Bytes& out, uint8_t b);
// Appends value as little-endian bytes (width 2 or 4), each escaped.
void AppendEscapedLe(Bytes& out, uint32_t value, int width);
// Escapes as many of count source bytes as fit in room output bytes without splitting an
// escape pair; returns how many source bytes went in.
size_t AppendEscapedFitting(Bytes& out, const uint8_t* source, size_t count, size_t room);
// Undoes escapes; a trailing lone 0x7D is dropped. Appends to out.
void AppendUnescaped(Bytes& out, const uint8_t* source, size_t count);

std::string HexLine(const uint8_t* data, size_t count);

// Walks the bytes of a frame: numbers are escaped on the wire, names are sent as they are.
class FieldReader {
  public:
    FieldReader(const uint8_t* data, size_t count) : data_(data), count_(count) {}

    // One frame byte, undoing an escape pair. Empty when the data ran out.
    std::optional<uint8_t> Escaped();
    // A little-endian number of width escaped bytes.
    std::optional<uint32_t> EscapedLe(int width);
    // A name field: a length byte (the name's length plus one), the name, a zero. Empty when
    // the field runs past the data or lacks its zero.
    std::optional<std::string> Name();

    size_t position() const { return position_; }
    bool escapedLast() const { return escapedLast_; }

  private:
    const uint8_t* data_;
    size_t count_;
    size_t position_ = 0;
    bool escapedLast_ = false;
};

// Cuts the incoming byte stream into requests: an AT command runs up to its zero byte, a
// packet is as long as its big-endian length at offsets 1 and 2 says.
class RequestSplitter {
  public:
    void Feed(const uint8_t* data, size_t count) {
        pending_.insert(pending_.end(), data, data + count);
    }
    // The next whole request, or empty while it is still arriving.
    std::optional<Bytes> Next();
    // Forgets a partial request (the client went away).
    void Reset() { pending_.clear(); }
    bool Idle() const { return pending_.empty(); }

  private:
    Bytes pending_;
};

}  // namespace sim
