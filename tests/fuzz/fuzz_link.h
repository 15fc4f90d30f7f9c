// Shared by the fuzz targets: an in-memory link, and fuzz input turned into the phone's
// replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "link/default_link_functions.h"
#include "link/frame.h"
#include "platform/memory_port.h"

namespace fuzzing {

// Reads fuzz input front to back; past its end every byte reads as 0.
class InputReader {
  public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    size_t Left() const { return size_ - at_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Puts a fresh in-memory port on the link and returns it.
constexpr uint64_t kFuzzDownloadLimit = 64u << 20;

inline platform::MemoryPort& FreshLink() {
    auto owned = std::make_unique<platform::MemoryPort>();
    platform::MemoryPort& port = *owned;
    Link().port = std::move(owned);
    Link().sequence = 1;
    // Under libFuzzer's allocation limit, whatever size a reply announces.
    Link().downloadLimit = kFuzzDownloadLimit;
    return port;
}

// Queues replies built from the input. Each reply takes a selector byte: its low four bits
// pick a body length, favouring those the link treats specially (the busy 5, the page end 24,
// the 960 that means more follows, lengths near the buffers' sizes) or taking two more bytes;
// bit 4 makes it an error reply; bit 5 fills the body with one repeated byte, so a short input
// still makes a long reply. The body bytes come from the input. The last reply may stop short.
inline void QueueReplies(platform::MemoryPort& port, InputReader& in) {
    static constexpr int kLengths[] = {0, 1, 5, 6, 23, 24, 25, 26, 40, 959, 960, 961, 1021, 1024};
    while (!in.Done()) {
        uint8_t selector = in.Byte();
        size_t pick = selector & 0x0F;
        size_t length =
            pick < std::size(kLengths) ? kLengths[pick] : (in.Byte() | in.Byte() << 8) % 2200;
        uint8_t code = selector & 0x10 ? 0xC3 : 0xA0;
        size_t total = length + 3;
        platform::MemoryPort::Bytes reply{code, static_cast<uint8_t>(total >> 8),
                                          static_cast<uint8_t>(total)};
        if (selector & 0x20) {
            reply.insert(reply.end(), length, in.Byte());
        } else {
            for (size_t i = 0; i < length && !in.Done(); ++i) reply.push_back(in.Byte());
        }
        port.QueueInput(reply);
    }
}

}  // namespace fuzzing
