/*
 * Write clips each write call to the chunk and accept limits, records it, and lets the responder
 * queue a reply, while Read drains the queued input and counts short reads as silences.
 */
#include "platform/memory_port.h"

#include <algorithm>

namespace platform {

long MemoryPort::Write(const uint8_t* data, size_t count) {
    if (failWrites) return -1;
    size_t n = std::min(count, maxWriteChunk);
    if (acceptLimit >= 0) {
        // Example: acceptLimit 10 with 8 bytes written allows 2 more; once written reaches 10, the
        // inner min keeps the difference at zero instead of wrapping.
        n = std::min(n, static_cast<size_t>(acceptLimit) -
                            std::min(written.size(), static_cast<size_t>(acceptLimit)));
    }
    if (n == 0) return 0;
    // A late reply that nobody waited out is read before the answer to this packet.
    input.insert(input.begin(), lateInput.begin(), lateInput.end());
    lateInput.clear();
    written.insert(written.end(), data, data + n);
    writes.emplace_back(data, data + n);
    // The responder sees the clipped packet, and a reply it queues comes after the late input just
    // moved ahead.
    if (responder) responder(writes.back(), *this);
    return static_cast<long>(n);
}

long MemoryPort::Read(uint8_t* data, size_t count) {
    ++readCalls;
    size_t done = 0;
    while (done < count && !input.empty()) {
        size_t n = std::min({count - done, maxReadChunk, input.size()});
        std::copy_n(input.begin(), n, data + done);
        input.erase(input.begin(), input.begin() + static_cast<long>(n));
        done += n;
    }
    if (done < count) ++silentReads;
    return static_cast<long>(done);
}

}  // namespace platform
