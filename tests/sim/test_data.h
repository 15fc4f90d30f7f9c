// File contents that exercise the frame's escaping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Random bytes, most of them the three values the frame escapes.
inline std::vector<uint8_t> HeavyInEscapes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    const uint8_t reserved[] = {0x7D, 0x7E, 0xFF};
    std::vector<uint8_t> data(size);
    for (auto& b : data) {
        unsigned r = random();
        b = r % 5 < 3 ? reserved[(r >> 8) % 3] : static_cast<uint8_t>(r >> 16);
    }
    return data;
}
