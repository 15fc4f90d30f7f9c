// Uploads of arbitrary files under names of every length class: every packet stays within
// 964 bytes, no continuation begins with the escape byte, only the last packet closes the
// put, and the packets' escaped data, block by block, is exactly the file escaped.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_link.h"
#include "link/default_link_functions.h"
#include "link/escaping.h"
#include "link/file_service.h"

namespace {

using Bytes = platform::MemoryPort::Bytes;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Reads count escaped units from packet at p (an escape pair is one unit) as a little-endian
// number; p moves past them.
uint32_t ReadEscaped(const Bytes& packet, size_t& p, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        Check(p < packet.size());
        uint8_t byte = packet[p++];
        if (byte == 0x7D) {
            Check(p < packet.size());
            byte = packet[p++] | 0x20;
        }
        value |= uint32_t{byte} << (8 * i);
    }
    return value;
}

size_t EscapedSize(const uint8_t* data, size_t count) {
    size_t n = count;
    for (size_t i = 0; i < count; ++i) n += data[i] == 0x7D || data[i] == 0x7E || data[i] == 0xFF;
    return n;
}

void CheckEnvelope(const Bytes& packet, bool final) {
    Check(packet.size() >= 8 && packet.size() <= 964);
    Check(packet[0] == (final ? 0x83 : 0x82) && packet[3] == (final ? 0x70 : 0x49));
    Check(packet[1] * 256 + packet[2] == static_cast<int>(packet.size()));
    Check(packet[4] * 256 + packet[5] == static_cast<int>(packet.size() - 3));
    Check(packet[6] == 0xFF && packet.back() == 0x7E);
}

void CheckPackets(const std::vector<Bytes>& writes, const std::string& folder,
                  const std::string& file, const Bytes& data) {
    const size_t e = folder.size() + file.size();
    size_t i = 0;
    uint32_t offset = 0;
    for (uint32_t block = 1; offset < data.size(); ++block) {
        Check(i < writes.size());
        const Bytes& first = writes[i++];
        CheckEnvelope(first, i == writes.size());
        Check(first[9] == 0x20);
        size_t p = 14;
        uint32_t frameLength = ReadEscaped(first, p, 2);
        Check(first[p] == folder.size() + 1);
        Check(std::memcmp(&first[p + 1], folder.c_str(), folder.size() + 1) == 0);
        p += folder.size() + 2;
        Check(first[p] == file.size() + 1);
        p += file.size() + 2;
        Check(ReadEscaped(first, p, 4) == data.size());
        Check(ReadEscaped(first, p, 4) == offset);
        Check(ReadEscaped(first, p, 4) == block);
        uint32_t count = frameLength - static_cast<uint32_t>(e) - 24;
        Check(offset + count <= data.size());
        Check((first[10] == 0x85) == (offset + count == data.size()));

        Bytes escaped(first.begin() + p, first.end() - 1);
        while (escaped.size() < EscapedSize(&data[offset], count) ||
               (i < writes.size() && writes[i].size() == 8)) {
            Check(i < writes.size());
            const Bytes& more = writes[i++];
            CheckEnvelope(more, i == writes.size());
            Check(more.size() - 8 <= 956);
            Check(more.size() == 8 || more[7] != 0x7D);
            escaped.insert(escaped.end(), more.begin() + 7, more.end() - 1);
            if (more.size() == 8) break;  // an empty packet ends its block
        }
        Bytes expected(2 * count + 1);
        expected.resize(StuffBytes(expected.data(), &data[offset], static_cast<int>(count)));
        Check(escaped == expected);
        offset += count;
    }
    Check(i == writes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    fuzzing::InputReader in(input, size);
    std::string folder(1 + in.Byte() % 6, 'F');
    std::string file(1 + in.Byte() % 64, 'n');
    int copies = 1 + in.Byte() % 4;  // long files from short inputs
    Bytes data;
    for (int c = 0; c < copies; ++c)
        data.insert(data.end(), input + (size - in.Left()), input + size);

    platform::MemoryPort& port = fuzzing::FreshLink();
    port.responder = [](const Bytes&, platform::MemoryPort& p) {
        p.QueueInput({0xA0, 0x00, 0x03});
    };
    TransferReport report;
    Check(PhonePutFile(file.c_str(), folder.c_str(), static_cast<uint32_t>(data.size()),
                       data.data(), &report) == 1);
    // An empty file cannot be written: nothing is sent and the report says so.
    if (data.empty()) {
        Check(report.outcome == TransferOutcome::Refused && port.writes.empty());
    } else {
        Check(report.outcome == TransferOutcome::Complete && report.bytes == data.size());
        CheckPackets(port.writes, folder, file, data);
    }
    Link().port.reset();
    return 0;
}
