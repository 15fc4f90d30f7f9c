// Escaping at range ends and limits: UnstuffBytes reads at most one byte past its range, and
// only when the range ends in an escape byte; StuffBytesLimited never writes past its limit;
// escaping then unescaping gives the bytes back.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_link.h"
#include "link/default_link_functions.h"
#include "link/escaping.h"
#include "link/file_service.h"

namespace {

// A heap copy exactly as long as asked, so AddressSanitizer sees any read past it.
std::unique_ptr<uint8_t[]> Exact(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    if (size) std::memcpy(copy.get(), data, size);
    return copy;
}

void UnstuffAtRangeEnd(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // A range ending in 0x7D may take the one byte after it as its partner; any other range
    // must not read past itself. The source is cut exactly to that.
    std::vector<uint8_t> range(data, data + size);
    if (range.back() == 0x7D) range.push_back(0x5E);
    auto source = Exact(range.data(), range.size());
    auto destination = std::make_unique<uint8_t[]>(size);
    int written = UnstuffBytes(destination.get(), source.get(), static_cast<int>(size));
    if (written <= 0 || static_cast<size_t>(written) > size) __builtin_trap();
}

// The same through the link: the input as the data of a continuation reply served by the
// in-memory port. A lone 0x7D that ends the range waits for a partner in the next reply, which
// never comes; the stored bytes are what UnstuffBytes makes of the rest.
void UnstuffThroughTheLink(const uint8_t* data, size_t size) {
    if (size == 0 || size > 2040) return;
    platform::MemoryPort& port = fuzzing::FreshLink();
    std::vector<uint8_t> first{0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x03, 0x03, 0x03,
                               0x03, 0x03, 0x03, 0x05, 'J',  'a',  'v',  'a',  0x00, 0x07, '0',
                               '0',  '.',  'j',  'a',  'd',  0x00, 0x00, 0x10, 0x00, 0x00, 0x02,
                               0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x7E};  // a 4096-byte
                                                                                 // file, no data
                                                                                 // yet
    std::vector<uint8_t> continuation{0x04, 0x04, 0x04, 0x04};
    continuation.insert(continuation.end(), data, data + size);
    continuation.push_back(0x7E);
    for (const auto* body : {&first, &continuation}) {
        size_t total = body->size() + 3;
        port.QueueInput({0xA0, static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total)});
        port.QueueInput(*body);
    }
    uint32_t fileSize = 0;
    uint8_t* file = PhoneGetFile("00.jad", "Java", &fileSize, nullptr);
    std::vector<uint8_t> expected(size);
    int count = static_cast<int>(size);
    for (int i = 0; i < count; i += data[i] == 0x7D ? 2 : 1) {
        if (data[i] == 0x7D && i == count - 1) --count;  // the lone escape is held back
    }
    int n = UnstuffBytes(expected.data(), continuation.data() + 4, count);
    if (n == 0 ? (file || fileSize != 0)
               : (!file || fileSize != 4096 || std::memcmp(file, expected.data(), n) != 0)) {
        __builtin_trap();
    }
    std::free(file);
    Link().port.reset();
}

void StuffRoundTrip(const uint8_t* data, size_t size) {
    std::vector<uint8_t> stuffed(2 * size + 1), back(2 * size + 1);
    int n = StuffBytes(stuffed.data(), data, static_cast<int>(size));
    auto exact = Exact(stuffed.data(), static_cast<size_t>(n));
    int m = UnstuffBytes(back.data(), exact.get(), n);
    if (static_cast<size_t>(m) != size || (size && std::memcmp(back.data(), data, size) != 0)) {
        __builtin_trap();
    }
}

void StuffWithinLimit(const uint8_t* data, size_t size) {
    if (size < 2) return;
    uint32_t limit = data[0] | data[1] << 8;
    data += 2;
    size -= 2;
    auto destination = std::make_unique<uint8_t[]>(limit == 0 ? 1 : limit);
    uint32_t consumed = 0;
    int n =
        StuffBytesLimited(destination.get(), data, static_cast<uint32_t>(size), limit, &consumed);
    if (n < 0 || static_cast<uint32_t>(n) > limit || consumed > size) __builtin_trap();
    // What it wrote is exactly the escaped form of what it consumed.
    std::vector<uint8_t> expected(2 * consumed + 1);
    int e = StuffBytes(expected.data(), data, static_cast<int>(consumed));
    if (e != n || (n && std::memcmp(expected.data(), destination.get(), n) != 0)) {
        __builtin_trap();
    }
    // It stops early only when the next byte would not fit.
    if (consumed < size) {
        uint8_t next = data[consumed];
        uint32_t width = next == 0x7D || next == 0x7E || next == 0xFF ? 2 : 1;
        if (n + width <= limit && static_cast<uint32_t>(n) != limit) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UnstuffAtRangeEnd(data, size);
    UnstuffThroughTheLink(data, size);
    StuffRoundTrip(data, size);
    StuffWithinLimit(data, size);
    return 0;
}
