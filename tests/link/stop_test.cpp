// A link asked to stop ends a transfer where the phone stays in step: a download between any
// two of its exchanges, an upload only between two blocks. What went out is byte for byte what
// an uninterrupted transfer sends up to there, and the closing packet follows at once.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "link/phone_link.h"
#include "link_fixture.h"

namespace {

const Bytes kClosing{0x83, 0x00, 0x11, 0x70, 0x00, 0x0E, 0xFF, 0x7D, 0xDF,
                     0x00, 0x82, 0x2B, 0x00, 0x00, 0x08, 0x00, 0x7E};
const Bytes kContinuation{0x83, 0x00, 0x08, 0x70, 0x00, 0x05, 0xFF, 0x7E};
const Bytes kDownloadRequest{0x83, 0x00, 0x1F, 0x70, 0x00, 0x1C, 0xFF, 0x7D, 0xDF, 0x20, 0x86,
                             0x01, 0x00, 0x00, 0x16, 0x00, 0x05, 'J',  'a',  'v',  'a',  0x00,
                             0x07, '0',  '0',  '.',  'j',  'a',  'd',  0x00, 0x7E};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes NameField(const std::string& name) {
    Bytes field(name.size() + 2, 0);
    field[0] = static_cast<uint8_t>(name.size() + 1);
    std::copy(name.begin(), name.end(), field.begin() + 1);
    return field;
}

// A first or acknowledgement reply body of Java/00.jad announcing size bytes, then data (no
// reserved values in it, so it goes as it is).
Bytes DataReply(uint32_t size, size_t data) {
    return Concat({Bytes(8, 0x01),
                   Bytes(6, 0x03),
                   NameField("Java"),
                   NameField("00.jad"),
                   {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), 0x00, 0x00},
                   Bytes(8, 0x02),
                   Bytes(data, 0x41),
                   {0x7E}});
}

Bytes ContinuationReply(size_t data) {
    return Concat({{0x04, 0x04, 0x04, 0x04}, Bytes(data, 0x41), {0x7E}});
}

class StopBetweenPackets : public LinkFixture {
  protected:
    void SetUp() override {
        LinkFixture::SetUp();
        wire.clear();
        // Kept here: the port goes with the disconnect that sends the closing packet.
        port->responder = [this](const Bytes& packet, platform::MemoryPort&) {
            wire.push_back(packet);
        };
    }
    void TearDown() override {
        DefaultLink().SetStopRequest({});
        LinkFixture::TearDown();
    }

    // The phone's replies to a 5000-byte download: the first, a run of four continuations and
    // the acknowledgement's, which ends the file.
    void QueueDownloadReplies() {
        port->QueueInput(Reply(0xA0, DataReply(5000, 1000)));
        for (int i = 0; i < 4; ++i) port->QueueInput(Reply(0xA0, ContinuationReply(955)));
        port->QueueInput(Reply(0xA0, DataReply(5000, 180)));
    }

    // Asks the link to stop once `packets` packets went out.
    void StopAfter(size_t packets) {
        DefaultLink().SetStopRequest([this, packets] { return wire.size() >= packets; });
    }

    std::vector<Bytes> Prefix(const std::vector<Bytes>& packets, size_t count) {
        return std::vector<Bytes>(packets.begin(), packets.begin() + count);
    }

    std::vector<Bytes> wire;
};

TEST_F(StopBetweenPackets, DownloadEndsAfterAnyReplyWithTheClosingPacketNext) {
    QueueDownloadReplies();
    FileDownload whole = DefaultLink().Get("Java", "00.jad");
    ASSERT_EQ(whole.result, LinkResult::Ok);
    ASSERT_EQ(whole.bytes.size(), 5000u);
    const std::vector<Bytes> full = wire;
    ASSERT_EQ(full.size(), 6u);
    EXPECT_EQ(full[0], kDownloadRequest);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(full[i], kContinuation);

    // Before the request, after the first reply, inside a run, where an acknowledgement is due.
    for (size_t sent : {0u, 1u, 3u, 5u}) {
        SCOPED_TRACE(sent);
        SetUp();
        QueueDownloadReplies();
        StopAfter(sent);
        FileDownload cut = DefaultLink().Get("Java", "00.jad");
        EXPECT_EQ(cut.result, LinkResult::Interrupted);
        EXPECT_TRUE(cut.bytes.empty());
        EXPECT_FALSE(Link().stale);  // in step: the next request waits for nothing
        DefaultLink().Disconnect();
        std::vector<Bytes> expected = Prefix(full, sent);
        expected.push_back(kClosing);
        EXPECT_EQ(wire, expected);
        TearDown();
    }
}

TEST_F(StopBetweenPackets, UploadEndsOnlyBetweenBlocks) {
    port->responder = [this](const Bytes& packet, platform::MemoryPort& p) {
        wire.push_back(packet);
        p.QueueInput({0xA0, 0x00, 0x03});
    };
    Bytes data(10000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(1 + i % 100);
    ASSERT_EQ(DefaultLink().Put("Audios", "ring.mid", data), LinkResult::Ok);
    // Three blocks: packets 0-4, 5-9 and 10-12.
    const std::vector<Bytes> full = wire;
    ASSERT_EQ(full.size(), 13u);

    struct Case {
        size_t askedAfter;  // packets out when the stop is asked for
        size_t sent;        // packets out when the upload ends
    } cases[] = {{0, 0}, {1, 5}, {4, 5}, {5, 5}, {7, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.askedAfter);
        SetUp();
        port->responder = [this](const Bytes& packet, platform::MemoryPort& p) {
            wire.push_back(packet);
            p.QueueInput({0xA0, 0x00, 0x03});
        };
        StopAfter(c.askedAfter);
        EXPECT_EQ(DefaultLink().Put("Audios", "ring.mid", data), LinkResult::Interrupted);
        EXPECT_FALSE(Link().stale);
        DefaultLink().Disconnect();
        std::vector<Bytes> expected = Prefix(full, c.sent);
        expected.push_back(kClosing);
        EXPECT_EQ(wire, expected);
        TearDown();
    }
}

TEST_F(StopBetweenPackets, NothingIsSentForAStopAskedBeforehand) {
    StopAfter(0);
    EXPECT_EQ(DefaultLink().List("Audios").result, LinkResult::Interrupted);
    EXPECT_EQ(DefaultLink().Delete("Audios", "a.mid"), LinkResult::Interrupted);
    EXPECT_TRUE(wire.empty());
}

}  // namespace
