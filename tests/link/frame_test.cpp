/*
 * These tests cover the byte stuffing and the phone exchange, run against the fixture's in-memory
 * port. The last argument to the exchange selects how it behaves. With 1 it places the link's
 * sequence counter at byte 11, escaping it if needed. With 0 it sends the packet untouched. A
 * negative value means read exactly that many raw bytes. Otherwise the reply is read as a
 * three-byte header (response code, then a big-endian total length that includes the header)
 * followed by the body, which is copied to the start of the reply buffer. Every exchange reports a
 * length, a ReplyStatus and the response code.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

#include "link/default_link_functions.h"
#include "link/escaping.h"
#include "link_fixture.h"

namespace {

// This is a 17-byte packet. Bytes 1-2 hold 0x11 = 17 and bytes 4-5 hold 0x0E = 17 - 3. Bytes 7-8
// are an escaped 0xFF, and byte 11 is the slot the exchange fills with the sequence number.
Bytes Ping() {
    return {0x83, 0x00, 0x11, 0x70, 0x00, 0x0E, 0xFF, 0x7D, 0xDF,
            0x00, 0xA1, 0x00, 0x00, 0x00, 0x08, 0x00, 0x7E};
}

// Each reserved value becomes 0x7D followed by the value with bit 0x20 cleared: 7D→5D, 7E→5E and
// FF→DF. Four bytes in give 7 out, and a zero or negative count gives 0.
TEST(StuffBytes, EscapesTheThreeReservedValues) {
    Bytes in{0x7D, 0x7E, 0xFF, 0x41};
    Bytes out(8);
    EXPECT_EQ(StuffBytes(out.data(), in.data(), 4), 7);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 7),
              (Bytes{0x7D, 0x5D, 0x7D, 0x5E, 0x7D, 0xDF, 0x41}));
    EXPECT_EQ(StuffBytes(out.data(), in.data(), 0), 0);
    EXPECT_EQ(StuffBytes(out.data(), in.data(), -3), 0);
}

// 7D 01 gives 0x21. 7D 20 gives 0x20 unchanged, because the bit is set, not toggled.
TEST(UnstuffBytes, SetsBit0x20OnTheByteAfterAnEscape) {
    struct Case {
        Bytes in;
        Bytes out;
    } cases[] = {
        {{0x7D, 0x5D, 0x7D, 0x5E, 0x7D, 0xDF, 0x41}, {0x7D, 0x7E, 0xFF, 0x41}},
        {{0x7D, 0x01}, {0x21}},
        {{0x7D, 0x20}, {0x20}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Bytes out(c.in.size() + 1);
        int n = UnstuffBytes(out.data(), c.in.data(), static_cast<int>(c.in.size()));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.out);
    }
}

// The count of 2 ends right after the escape, yet 5E is read from beyond it and 0x7E comes out.
// The byte after a range must therefore be readable.
TEST(UnstuffBytes, RangeEndingInsideAnEscapeTakesTheNextByte) {
    Bytes in{0x41, 0x7D, 0x5E, 0x99};
    Bytes out(4);
    EXPECT_EQ(UnstuffBytes(out.data(), in.data(), 2), 2);
    EXPECT_EQ(out[1], 0x7E);
}

// Only three of the 256 values are reserved, so stuffing gives 256 + 3 = 259 bytes.
TEST(StuffBytes, RoundTripsEveryByteValue) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    Bytes stuffed(512), back(512);
    int n = StuffBytes(stuffed.data(), all.data(), 256);
    EXPECT_EQ(n, 259);
    EXPECT_EQ(UnstuffBytes(back.data(), stuffed.data(), n), 256);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 256), all);
}

using Exchange = LinkFixture;

// The sequence number is written into the caller's packet as well. The counter goes from 5 to 6,
// and the two body bytes land at reply[0].
TEST_F(Exchange, FillsThePlainSequenceByteInPlace) {
    Link().sequence = 5;
    port->QueueInput(Reply(0xA0, {0x01, 0x02}));
    Bytes packet = Ping();
    uint8_t reply[kReplySize];
    EXPECT_EQ(PhoneExchange(packet.data(), 17, reply, sizeof reply, 1), 2);
    Bytes expected = Ping();
    expected[11] = 0x05;
    EXPECT_EQ(port->written, expected);
    EXPECT_EQ(packet[11], 0x05);
    EXPECT_EQ(Link().sequence, 6);
    EXPECT_EQ(reply[0], 0x01);
    EXPECT_EQ(reply[1], 0x02);
}

// 0x7E goes out as 7D 5E, so both length fields grow by one (0x12 and 0x0F). The copy is sent, not
// the caller's buffer.
TEST_F(Exchange, EscapedSequenceByteGoesOutInAOneByteLongerCopy) {
    Link().sequence = 0x7E;
    port->QueueInput(Reply(0xA0, {0x00}));
    Bytes packet = Ping();
    uint8_t reply[kReplySize];
    PhoneExchange(packet.data(), 17, reply, sizeof reply, 1);
    Bytes expected{0x83, 0x00, 0x12, 0x70, 0x00, 0x0F, 0xFF, 0x7D, 0xDF,
                   0x00, 0xA1, 0x7D, 0x5E, 0x00, 0x00, 0x08, 0x00, 0x7E};
    EXPECT_EQ(port->written, expected);
    EXPECT_EQ(packet, Ping());  // the caller's buffer is untouched
}

// The counter itself runs on past 255 (257 after two sends); only its low byte goes out. 255 is
// reserved and is escaped, while 256 goes out as 00.
TEST_F(Exchange, SequenceWrapsAfter255) {
    Link().sequence = 255;
    uint8_t reply[kReplySize];
    for (int i = 0; i < 2; ++i) port->QueueInput(Reply(0xA0, {0x00}));
    Bytes packet = Ping();
    PhoneExchange(packet.data(), 17, reply, sizeof reply, 1);
    PhoneExchange(packet.data(), 17, reply, sizeof reply, 1);
    ASSERT_EQ(port->writes.size(), 2u);
    EXPECT_EQ(port->writes[0][11], 0x7D);
    EXPECT_EQ(port->writes[0][12], 0xDF);
    EXPECT_EQ(port->writes[1][11], 0x00);
    EXPECT_EQ(Link().sequence, 257);
}

// Mode 0 neither writes a sequence byte nor uses up a number.
TEST_F(Exchange, ModeZeroSendsUntouchedAndKeepsTheCounter) {
    Link().sequence = 9;
    Bytes packet{0x83, 0x00, 0x08, 0x70, 0x00, 0x05, 0xFF, 0x7E};
    port->QueueInput(Reply(0xA0, {0x10, 0x11, 0x12}));
    uint8_t reply[kReplySize];
    EXPECT_EQ(PhoneExchange(packet.data(), 8, reply, sizeof reply, 0), 3);
    EXPECT_EQ(port->written, packet);
    EXPECT_EQ(Link().sequence, 9);
}

// A total length of 3 is the header alone, so the body length is 0. The header stays in the buffer
// as it was read.
TEST_F(Exchange, BareReplyGivesZeroAndLeavesTheHeader) {
    port->QueueInput({0xA0, 0x00, 0x03});
    Bytes packet = Ping();
    uint8_t reply[kReplySize] = {};
    ExchangeResult got = ::Exchange(Link(), packet.data(), 17, reply, sizeof reply, 1);
    EXPECT_EQ(got.length, 0);
    EXPECT_EQ(reply[0], 0xA0);
    EXPECT_EQ(reply[1], 0x00);
    EXPECT_EQ(reply[2], 0x03);
    EXPECT_EQ(got.status, ReplyStatus::Complete);
    EXPECT_EQ(got.responseCode, 0xA0);
}

// A body read in 5-byte pieces is still stored from reply[0], over the header.
TEST_F(Exchange, BodyOverwritesTheHeader) {
    Bytes body;
    for (int i = 0; i < 13; ++i) body.push_back(static_cast<uint8_t>(0x40 + i));
    port->QueueInput(Reply(0xA0, body));
    port->maxReadChunk = 5;  // the reply arrives in pieces
    Bytes packet = Ping();
    uint8_t reply[kReplySize];
    EXPECT_EQ(PhoneExchange(packet.data(), 17, reply, sizeof reply, 1), 13);
    EXPECT_EQ(Bytes(reply, reply + 13), body);
}

// -20 expects exactly 20 bytes, so 19 is Short with length 0. The fixture's counter starts at 1,
// so two AT exchanges leave it at 3. The 8 bytes written are the two 4-byte commands, unchanged.
TEST_F(Exchange, ExactReadModes) {
    Bytes at{'A', 'T', '\r', 0};
    uint8_t reply[kReplySize];
    port->QueueInput(Bytes(19, 'x'));
    ExchangeResult shortReply = ::Exchange(Link(), at.data(), 4, reply, sizeof reply, -20);
    EXPECT_EQ(shortReply.length, 0);
    EXPECT_EQ(shortReply.status, ReplyStatus::Short);
    port->QueueInput(Bytes(33, 'y'));
    EXPECT_EQ(PhoneExchange(at.data(), 4, reply, sizeof reply, -33), 33);
    EXPECT_EQ(Link().sequence, 3);        // each AT command uses up a number
    EXPECT_EQ(port->written.size(), 8u);  // nothing placed in a short packet
}

// The counter advances before the write, from 1 to 2, yet a failed write means no read is
// attempted.
TEST_F(Exchange, WriteFailureReadsNothing) {
    port->failWrites = true;
    port->QueueInput(Bytes(33, 'y'));
    Bytes at{'A', 'T', '\r', 0};
    uint8_t reply[kReplySize];
    EXPECT_EQ(PhoneExchange(at.data(), 4, reply, sizeof reply, -33), -1);
    EXPECT_EQ(port->readCalls, 0);
    EXPECT_EQ(Link().sequence, 2);
}

TEST_F(Exchange, NoPortFailsInTheWrite) {
    Link().port.reset();
    Bytes packet = Ping();
    uint8_t reply[kReplySize];
    ExchangeResult got = ::Exchange(Link(), packet.data(), 17, reply, sizeof reply, 1);
    EXPECT_EQ(got.length, -1);
    EXPECT_EQ(got.status, ReplyStatus::NotWritten);
}

// The first packet of 17 bytes goes in chunks of 6, 6 and 5. With chunks of 5 it would need 5, 5,
// 5 and 2, which is a fourth call, so the exchange gives -1.
TEST_F(Exchange, WriteTakesAtMostThreeCalls) {
    Bytes packet = Ping();
    uint8_t reply[kReplySize];
    port->maxWriteChunk = 6;  // 17 bytes need three calls of 6, 6, 5
    port->QueueInput(Reply(0xA0, {0x01}));
    EXPECT_EQ(PhoneExchange(packet.data(), 17, reply, sizeof reply, 1), 1);
    port->maxWriteChunk = 5;  // four calls would be needed
    EXPECT_EQ(PhoneExchange(packet.data(), 17, reply, sizeof reply, 1), -1);
}

// A length below 3 cannot even cover the header, so it is reported as Oversize, not Short.
TEST_F(Exchange, ShortAndMalformedReplies) {
    struct Case {
        Bytes input;
        ReplyStatus status;
    } cases[] = {
        {{0xA0, 0x00}, ReplyStatus::Short},                    // header cut off
        {{0xA0, 0x00, 0x08, 0x01, 0x02}, ReplyStatus::Short},  // body cut off
        {{0xA0, 0x00, 0x01}, ReplyStatus::Oversize},           // length below 3
    };
    for (const Case& c : cases) {
        port->input.clear();
        port->QueueInput(c.input);
        Bytes packet = Ping();
        uint8_t reply[kReplySize];
        ExchangeResult got = ::Exchange(Link(), packet.data(), 17, reply, sizeof reply, 1);
        EXPECT_EQ(got.length, 0);
        EXPECT_EQ(got.status, c.status);
    }
}

// The response code belongs to the exchange it came with: one that never read a header
// reports none, whatever an earlier reply said.
TEST_F(Exchange, ResponseCodeComesOnlyWithItsOwnReply) {
    struct Case {
        const char* what;
        Bytes input;
        int length;
        ReplyStatus status;
        uint8_t code;
    } cases[] = {
        {"bare refusal", {0xC4, 0x00, 0x03}, 0, ReplyStatus::Complete, 0xC4},
        {"success with a body", Reply(0xA0, {0x01, 0x02}), 2, ReplyStatus::Complete, 0xA0},
        {"refusal, then nothing", {}, 0, ReplyStatus::NoReply, 0x00},
        {"header cut off", {0xCB, 0x00}, 0, ReplyStatus::Short, 0x00},
        {"body cut off", {0xC0, 0x00, 0x08, 0x01}, 0, ReplyStatus::Short, 0xC0},
    };
    for (const Case& c : cases) {
        port->input.clear();
        Link().stale = false;
        port->QueueInput(c.input);
        Bytes packet = Ping();
        uint8_t reply[kReplySize];
        ExchangeResult got = ::Exchange(Link(), packet.data(), 17, reply, sizeof reply, 1);
        EXPECT_EQ(got.length, c.length) << c.what;
        EXPECT_EQ(got.status, c.status) << c.what;
        EXPECT_EQ(got.responseCode, c.code) << c.what;
    }
}

// A read that comes back short has waited out the whole time-out already; reading again would
// wait a second one before the exchange could fail.
TEST_F(Exchange, AReplyThatStopsPartWayWaitsOutOneTimeOut) {
    // The last case announces a length of 0x0403 = 1027 but sends three body bytes. In every case
    // one silent read ends the exchange with 0.
    const Bytes stopped[] = {
        {},                                    // nothing at all
        {0xA0, 0x00},                          // in the header
        {0xA0, 0x00, 0x08, 0x01, 0x02},        // in the body
        {0xA0, 0x04, 0x03, 0x01, 0x02, 0x03},  // early in a long body
    };
    for (const Bytes& input : stopped) {
        port->input.clear();
        port->silentReads = 0;
        port->QueueInput(input);
        Bytes packet = Ping();
        uint8_t reply[kReplySize];
        EXPECT_EQ(PhoneExchange(packet.data(), 17, reply, sizeof reply, 1), 0);
        EXPECT_EQ(port->silentReads, 1) << input.size();
    }
}

// The 100-byte body cannot fit in 64 bytes, so it is read off the line and discarded. The guard
// bytes from 64 to 79 must stay 0xCC. Because the oversize reply was drained, the next exchange
// starts at the next reply's header.
TEST_F(Exchange, ReplyLargerThanTheBufferIsDrainedNotStored) {
    uint8_t guarded[64 + 16];
    std::fill(std::begin(guarded), std::end(guarded), 0xCC);
    port->QueueInput(Reply(0xA0, Bytes(100, 0x55)));
    port->QueueInput(Reply(0xA0, {0x42}));
    Bytes packet = Ping();
    ExchangeResult got = ::Exchange(Link(), packet.data(), 17, guarded, 64, 1);
    EXPECT_EQ(got.length, 0);
    EXPECT_EQ(got.status, ReplyStatus::Oversize);
    for (int i = 64; i < 80; ++i) EXPECT_EQ(guarded[i], 0xCC);
    // The next reply is read in step.
    EXPECT_EQ(PhoneExchange(packet.data(), 17, guarded, 64, 1), 1);
    EXPECT_EQ(guarded[0], 0x42);
}

}  // namespace
