/*
 * Tests how PhonePutFile splits a file upload into packets on a LinkFixture port, which records
 * each write and answers through a replaceable responder; it also tests StuffBytesLimited, the
 * limited byte stuffing. A file goes in blocks. Each block opens with a fixed header: block flag,
 * frame length, folder, name, total size, offset and block number. The block is then cut into
 * packets, mostly of 963 bytes, each wrapped in the envelope that ExpectEnvelope checks. SetUp
 * answers every packet with code 0xA0, and individual tests swap the responder to simulate error
 * codes, silence or a port that stops taking bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "link/escaping.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link_fixture.h"

namespace {

// The progress callback is a plain function that cannot capture, so its values land in this
// file-level vector; each test that reads it clears it before the upload.
std::vector<int> progressSeen;
void RecordProgress(int percent) {
    progressSeen.push_back(percent);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Least significant byte first: 10000 = 0x2710 gives {0x10, 0x27, 0x00, 0x00}.
Bytes Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

Bytes Slice(const Bytes& data, size_t from, size_t count) {
    return Bytes(data.begin() + from, data.begin() + from + count);
}

// File content without reserved values, so escaped and plain sizes agree.
Bytes PlainFile(size_t count) {
    Bytes data(count);
    // Values cycle through 1..100, all below 0x7D, 0x7E and 0xFF, the bytes that the stuffing
    // cases expand into two.
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(1 + i % 100);
    return data;
}

// A final packet that is only envelope: packet length 8, header length 5, no data.
const Bytes kEmptyFinal{0x83, 0x00, 0x08, 0x70, 0x00, 0x05, 0xFF, 0x7E};

class Upload : public LinkFixture {
  protected:
    void SetUp() override {
        LinkFixture::SetUp();
        // With this answer a whole upload completes; FailuresAreReportedWhileTheResultStaysOne
        // calls SetUp again for each case to start from a fresh port and this default.
        AnswerEveryPacket(0xA0);
    }

    // Every packet gets a bare reply with this response code.
    void AnswerEveryPacket(uint8_t code) {
        // The reply is three bytes, and its length field, 3, counts the whole reply.
        port->responder = [code](const Bytes&, platform::MemoryPort& p) {
            p.QueueInput({code, 0x00, 0x03});
        };
    }

    int Put(const Bytes& data, const char* file = "ring.mid", const char* folder = "Audios") {
        return PhonePutFile(file, folder, static_cast<uint32_t>(data.size()), data.data(), &report);
    }

    std::vector<size_t> PacketSizes() const {
        std::vector<size_t> sizes;
        for (const Bytes& packet : port->writes) sizes.push_back(packet.size());
        return sizes;
    }

    TransferReport report;
};

// The envelope of a packet: opcode, packet length, header identifier, header length.
void ExpectEnvelope(const Bytes& packet, bool final) {
    EXPECT_EQ(packet[0], final ? 0x83 : 0x82);
    // Bytes 1-2 hold the big-endian packet length and bytes 4-5 the header length, 3 less because
    // the header starts at byte 3. Each packet thus spends 8 bytes on its envelope, so a 963-byte
    // continuation carries 955.
    EXPECT_EQ(packet[1] * 256 + packet[2], static_cast<int>(packet.size()));
    EXPECT_EQ(packet[3], final ? 0x70 : 0x49);
    EXPECT_EQ(packet[4] * 256 + packet[5], static_cast<int>(packet.size() - 3));
    EXPECT_EQ(packet[6], 0xFF);
    EXPECT_EQ(packet.back(), 0x7E);
}

TEST_F(Upload, TenThousandBytesGoInThreeBlocks) {
    SetProgressCallback(RecordProgress);
    progressSeen.clear();
    Bytes data = PlainFile(10000);
    EXPECT_EQ(Put(data), 1);

    // The first packet of a block carries 963 − 47 = 916 file bytes and each continuation 955. A
    // 4056-byte block therefore takes 916 + 3 × 955 = 3781 bytes and puts the remaining 275 in a
    // 283-byte packet. The last block, 1888 bytes, takes 916 + 955 and puts 17 in a 25-byte
    // packet.
    EXPECT_EQ(PacketSizes(), (std::vector<size_t>{963, 963, 963, 963, 283, 963, 963, 963, 963, 283,
                                                  963, 963, 25}));
    struct Block {
        size_t firstPacket;
        uint32_t offset;
        uint32_t number;
        uint16_t frameLength;
        size_t packets;
    } blocks[] = {{0, 0, 1, 4094, 5}, {5, 4056, 2, 4094, 5}, {10, 8112, 3, 1926, 3}};
    for (const Block& block : blocks) {
        const Bytes& first = port->writes[block.firstPacket];
        bool last = block.number == 3;
        // The leading 0xFF is sent escaped as 0x7D 0xDF. The flag is 0x85 on the last block and
        // 0x05 on the others. Byte 11 is copied from the packet itself, so its value is not
        // checked here.
        Bytes fixed = Concat({{0xFF, 0x7D, 0xDF, 0x20, static_cast<uint8_t>(last ? 0x85 : 0x05)},
                              {first[11], 0x00, 0x00},
                              {static_cast<uint8_t>(block.frameLength),
                               static_cast<uint8_t>(block.frameLength >> 8)},
                              {0x07, 'A', 'u', 'd', 'i', 'o', 's', 0x00},
                              {0x09, 'r', 'i', 'n', 'g', '.', 'm', 'i', 'd', 0x00},
                              Le32(10000),
                              Le32(block.offset),
                              Le32(block.number)});
        EXPECT_EQ(Slice(first, 6, fixed.size()), fixed) << block.number;
        // The block's data, reassembled from its packets.
        Bytes carried = Slice(first, 46, first.size() - 47);
        for (size_t i = 1; i < block.packets; ++i) {
            const Bytes& packet = port->writes[block.firstPacket + i];
            carried = Concat({carried, Slice(packet, 7, packet.size() - 8)});
        }
        uint32_t count = last ? 1888 : 4056;
        EXPECT_EQ(carried, Slice(data, block.offset, count)) << block.number;
        for (size_t i = 0; i < block.packets; ++i) {
            bool final = last && i == block.packets - 1;
            ExpectEnvelope(port->writes[block.firstPacket + i], final);
        }
    }
    // There is one 0 before the first packet, then one value per packet: the block's offset as a
    // truncated percentage, 4056 of 10000 giving 40 and 8112 giving 81.
    EXPECT_EQ(progressSeen, (std::vector<int>{0, 0, 0, 0, 0, 0, 40, 40, 40, 40, 40, 81, 81, 81}));
    EXPECT_EQ(report.outcome, TransferOutcome::Complete);
    EXPECT_EQ(report.bytes, 10000u);
}

TEST_F(Upload, SmallFileIsOneFinalPacket) {
    Bytes data = PlainFile(10);
    Put(data, "a.txt");
    // Each name's length byte counts its terminator: 0x06 for the five characters of a.txt, 0x07
    // for Audios.
    Bytes expected = Concat({{0x83, 0x00, 54,   0x70, 0x00, 51,   0xFF, 0x7D, 0xDF, 0x20, 0x85,
                              0x01, 0x00, 0x00, 45,   0x00, 0x07, 'A',  'u',  'd',  'i',  'o',
                              's',  0x00, 0x06, 'a',  '.',  't',  'x',  't',  0x00},
                             Le32(10),
                             Le32(0),
                             Le32(1),
                             data,
                             {0x7E}});
    EXPECT_EQ(port->written, expected);
}

// Where the escaped block runs out decides the last packets' shapes.
TEST_F(Upload, BlockEndingOnAPacketBoundaryIsClosedByAnEmptyPacket) {
    struct Case {
        size_t length;
        std::vector<size_t> sizes;
    } cases[] = {
        {915, {962}},                                  // fits the first packet: final at once
        {916, {963, 8}},                               // fills it exactly (Q = S)
        {917, {963, 9}},       {1871, {963, 963, 8}},  // exactly 955 left for the continuation
        {1872, {963, 963, 9}},
    };
    for (const Case& c : cases) {
        // Clearing the writes lets each case see only its own packets while the responder from
        // SetUp stays in place.
        port->writes.clear();
        Put(PlainFile(c.length));
        ASSERT_EQ(PacketSizes(), c.sizes) << c.length;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            ExpectEnvelope(port->writes[i], i == c.sizes.size() - 1);
        }
        // Byte 10 is the block flag, after the two-byte escaped 0xFF; 0x85 shows that the whole
        // file went as one last block.
        EXPECT_EQ(port->writes[0][10], 0x85) << c.length;
        if (c.sizes.back() == 8) {
            EXPECT_EQ(port->writes.back(), kEmptyFinal);
        }
    }
}

// An escape byte that would begin a packet is sent as the last byte of the one before, so the
// next packet begins with its partner.
TEST_F(Upload, NoContinuationBeginsWithTheEscapeByte) {
    // 4000 file bytes holding one reserved value stuff to 4001 bytes. If the escape byte would
    // open a packet, the packet before takes it and grows to 964, leaving 4001 − 917 − 3 × 955 =
    // 219 bytes for a 227-byte last packet. With 0xFF at 915 the pair already falls at stuffed
    // positions 915 and 916, so the escape closes the first packet unchanged and the last packet,
    // 228, absorbs the extra byte.
    struct Case {
        size_t reservedAt;  // file index of the one reserved byte
        uint8_t value;
        std::vector<size_t> sizes;
        size_t packetEndingInEscape;
    } cases[] = {
        {916, 0x7E, {964, 963, 963, 963, 227}, 0},   // at index Q: the first packet takes Q + 1
        {1871, 0x7D, {963, 964, 963, 963, 227}, 1},  // at position + 955: 956 bytes
        {915, 0xFF, {963, 963, 963, 963, 228}, 0},   // just before the boundary: no change
    };
    for (const Case& c : cases) {
        port->writes.clear();
        Bytes data = PlainFile(4000);
        data[c.reservedAt] = c.value;
        Put(data);
        ASSERT_EQ(PacketSizes(), c.sizes) << c.reservedAt;
        const Bytes& ending = port->writes[c.packetEndingInEscape];
        EXPECT_EQ(ending[ending.size() - 2], 0x7D) << c.reservedAt;
        // 0xFF pairs with 0xDF, and the other reserved values lose bit 0x20: 0x7E becomes 0x5E and
        // 0x7D becomes 0x5D.
        uint8_t partner = c.value == 0xFF ? 0xDF : static_cast<uint8_t>(c.value & ~0x20);
        EXPECT_EQ(port->writes[c.packetEndingInEscape + 1][7], partner) << c.reservedAt;
        for (size_t i = 1; i < port->writes.size(); ++i) {
            // An 8-byte packet carries no data, so its byte 7 is the trailer and is skipped.
            if (port->writes[i].size() > 8) {
                EXPECT_NE(port->writes[i][7], 0x7D);
            }
        }
    }
}

TEST_F(Upload, NumericFieldsAreEscaped) {
    // 125 is 0x7D, so the total size's low byte must be escaped.
    Bytes data = PlainFile(125);  // total size 0x7D
    Put(data);
    ASSERT_EQ(port->writes.size(), 1u);
    const Bytes& packet = port->written;
    EXPECT_EQ(packet.size(), 34u + 14 + 125);
    // The frame length, 163 = 125 + 14 + 24, needs no escape. The escaped size adds one byte, so
    // the data starts at 47 instead of 46.
    EXPECT_EQ(Slice(packet, 14, 2), (Bytes{125 + 14 + 24, 0x00}));
    EXPECT_EQ(Slice(packet, 34, 13), Concat({{0x7D, 0x5D, 0x00, 0x00, 0x00}, Le32(0), Le32(1)}));
    EXPECT_EQ(Slice(packet, 47, 125), data);
}

TEST_F(Upload, FullBlockFrameLength4095IsEscaped) {
    Bytes data = PlainFile(5000);
    Put(data, "bell.au");  // E = 13: full blocks of 4095 frame bytes, 4058 file bytes
    const Bytes& first = port->writes[0];
    ASSERT_EQ(first.size(), 963u);
    // 4095 is 0x0FFF, whose low byte 0xFF is escaped, so the frame length takes three bytes.
    EXPECT_EQ(Slice(first, 14, 3), (Bytes{0x7D, 0xDF, 0x0F}));
    EXPECT_EQ(Slice(first, 46, 916), Slice(data, 0, 916));  // fixed part 47: one more
    // The second block starts where the first ended.
    size_t next = 0;
    // The last block's first packet is found by its flag 0x85 at index 10, after the escaped 0xFF;
    // the loop keeps the last match.
    for (size_t i = 1; i < port->writes.size(); ++i) {
        if (port->writes[i].size() > 20 && port->writes[i][9] == 0x20 &&
            port->writes[i][10] == 0x85) {
            next = i;
        }
    }
    ASSERT_GT(next, 0u);
    const Bytes& second = port->writes[next];
    EXPECT_EQ(Slice(second, 14, 2), (Bytes{0xD3, 0x03}));  // the last block: 942 + 13 + 24
    // The offset sits at 37, one byte earlier than with ring.mid: bell.au is one character
    // shorter, and this block's frame length, 979, needs no escape.
    EXPECT_EQ(Slice(second, 37, 8), Concat({Le32(4058), Le32(2)}));
}

// No request can create an empty file, so nothing is sent and the report says so.
TEST_F(Upload, EmptyFileSendsNothing) {
    SetProgressCallback(RecordProgress);
    progressSeen.clear();
    // The result is 1 even though the upload is refused, and progress reports only its initial 0.
    EXPECT_EQ(Put({}), 1);
    EXPECT_TRUE(port->written.empty());
    EXPECT_EQ(progressSeen, (std::vector<int>{0}));
    EXPECT_EQ(report.outcome, TransferOutcome::Refused);
}

TEST_F(Upload, FailuresAreReportedWhileTheResultStaysOne) {
    // The same 13 packet sizes as in TenThousandBytesGoInThreeBlocks.
    const std::vector<size_t> allPackets{963, 963, 963, 963, 283, 963, 963,
                                         963, 963, 283, 963, 963, 25};
    struct Case {
        const char* what;
        std::function<void(platform::MemoryPort&)> arrange;
        TransferOutcome outcome;
        size_t packetsSent;
    } cases[] = {
        {"continue and success codes",
         [](platform::MemoryPort& p) {
             p.responder = [](const Bytes&, platform::MemoryPort& q) {
                 q.QueueInput({0x90, 0x00, 0x03});
             };
         },
         TransferOutcome::Complete, allPackets.size()},
        {"error code",
         [](platform::MemoryPort& p) {
             p.responder = [](const Bytes&, platform::MemoryPort& q) {
                 q.QueueInput({0xC3, 0x00, 0x03});
             };
         },
         TransferOutcome::Refused, allPackets.size()},
        {"error code with a body",
         [](platform::MemoryPort& p) {
             p.responder = [](const Bytes&, platform::MemoryPort& q) {
                 q.QueueInput({0xD0, 0x00, 0x05, 0x01, 0x7E});
             };
         },
         TransferOutcome::Refused, allPackets.size()},
        {"no reply at all", [](platform::MemoryPort& p) { p.responder = nullptr; },
         TransferOutcome::BrokenOff, 1},
        {"replies stop after three",
         [](platform::MemoryPort& p) {
             // The counter is shared, so every copy of the responder counts down together: three
             // packets are answered and the fourth is not, which leaves four writes.
             auto left = std::make_shared<int>(3);
             p.responder = [left](const Bytes&, platform::MemoryPort& q) {
                 if ((*left)-- > 0) q.QueueInput({0xA0, 0x00, 0x03});
             };
         },
         TransferOutcome::BrokenOff, 4},
        {"port stops taking bytes", [](platform::MemoryPort& p) { p.acceptLimit = 963 * 2 + 100; },
         TransferOutcome::BrokenOff, 3},
    };
    Bytes data = PlainFile(10000);
    for (const Case& c : cases) {
        // SetUp gives each case a fresh port and the default 0xA0 answer before arrange changes
        // it.
        SetUp();
        c.arrange(*port);
        EXPECT_EQ(Put(data), 1) << c.what;
        EXPECT_EQ(report.outcome, c.outcome) << c.what;
        // With acceptLimit 963 × 2 + 100 = 2026 the port takes two whole packets and part of the
        // third; that third write is still recorded, giving 3. Error codes still let every packet
        // go out.
        EXPECT_EQ(port->writes.size(), c.packetsSent) << c.what;
        if (c.packetsSent == allPackets.size()) {
            EXPECT_EQ(PacketSizes(), allPackets) << c.what;
        }
    }
}

TEST_F(Upload, NameTooLongForItsLengthByteIsNotSent) {
    // 255 characters plus the terminator need 256, more than a length byte can hold; the byte
    // counts the terminator, as 0x09 does for ring.mid.
    std::string file(255, 'f');
    EXPECT_EQ(Put(PlainFile(10), file.c_str()), 1);
    EXPECT_TRUE(port->written.empty());
    EXPECT_EQ(report.outcome, TransferOutcome::Refused);
}

TEST(StuffBytesLimited, NeverWritesPastTheLimit) {
    struct Case {
        Bytes source;
        uint32_t limit;
        Bytes written;
        uint32_t consumed;
    } cases[] = {
        {{0x41, 0x7D, 0x42}, 9000, {0x41, 0x7D, 0x5D, 0x42}, 3},
        {{0x41, 0x42, 0x43}, 2, {0x41, 0x42}, 2},
        {{0x41, 0x7E, 0x42}, 3, {0x41, 0x7D, 0x5E}, 2},
        {{0x41, 0xFF, 0x42}, 2, {0x41}, 1},  // the pair would cross the limit: left out
        {{0xFF}, 1, {}, 0},
        {{}, 10, {}, 0},
    };
    for (const Case& c : cases) {
        // The destination is padded with 0xEE four bytes past the limit to catch any write beyond
        // it. consumed starts at 99 so that each case proves it is set, even to 0.
        Bytes destination(c.limit + 4, 0xEE);
        uint32_t consumed = 99;
        int n = StuffBytesLimited(destination.data(), c.source.data(),
                                  static_cast<uint32_t>(c.source.size()), c.limit, &consumed);
        ASSERT_EQ(n, static_cast<int>(c.written.size()));
        EXPECT_EQ(Slice(destination, 0, n), c.written);
        // consumed counts source bytes, not written ones: {0x41, 0x7E, 0x42} at limit 3 writes 3
        // bytes but consumes 2.
        EXPECT_EQ(consumed, c.consumed);
        for (size_t i = n; i < destination.size(); ++i) ASSERT_EQ(destination[i], 0xEE);
    }
}

}  // namespace
