#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "link/connection.h"
#include "link/escaping.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link/operations.h"
#include "link_fixture.h"
#include "platform/named_mutex.h"

namespace {

std::vector<int> progressSeen;
void RecordProgress(int percent) {
    progressSeen.push_back(percent);
}

const Bytes kContinuation{0x83, 0x00, 0x08, 0x70, 0x00, 0x05, 0xFF, 0x7E};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Escaped(const Bytes& raw) {
    Bytes out(raw.size() * 2);
    out.resize(StuffBytes(out.data(), raw.data(), static_cast<int>(raw.size())));
    return out;
}

Bytes Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// File content with the reserved values sprinkled in, so unescaping is exercised.
Bytes FileBytes(size_t count) {
    Bytes data(count);
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return data;
}

Bytes NameField(const std::string& name) {
    Bytes field(name.size() + 2, 0);
    field[0] = static_cast<uint8_t>(name.size() + 1);
    std::copy(name.begin(), name.end(), field.begin() + 1);
    return field;
}

// A first or acknowledgement reply body as the phone lays it out: eight bytes, six frame bytes,
// the two name fields, twelve bytes of file information, the escaped data and the frame end.
// sixFrameBytes and info come as they go on the wire (already escaped where wanted).
Bytes DataReply(const Bytes& sixFrameBytes, const Bytes& info, const Bytes& escapedData,
                const std::string& folder = "Java", const std::string& file = "00.jad") {
    return Concat({Bytes(8, 0x01),
                   sixFrameBytes,
                   NameField(folder),
                   NameField(file),
                   info,
                   escapedData,
                   {0x7E}});
}

Bytes Info(uint32_t size, uint8_t ninth = 0x02) {
    return Concat({Le32(size), {0x02, 0x02, 0x02, 0x02, ninth, 0x02, 0x02, 0x02}});
}

Bytes FirstReply(uint32_t size, const Bytes& data, const std::string& file = "00.jad") {
    return DataReply(Bytes(6, 0x03), Info(size), Escaped(data), "Java", file);
}

// A continuation reply body carrying the escaped data: four leading bytes, data, frame end.
Bytes ContinuationReply(const Bytes& escapedData) {
    return Concat({{0x04, 0x04, 0x04, 0x04}, escapedData, {0x7E}});
}

Bytes Slice(const Bytes& data, size_t from, size_t count) {
    return Bytes(data.begin() + from, data.begin() + from + count);
}

Bytes DownloadRequest00Jad(uint8_t sequence) {
    return {0x83,     0x00, 0x1F, 0x70, 0x00, 0x1C, 0xFF, 0x7D, 0xDF, 0x20, 0x86,
            sequence, 0x00, 0x00, 0x16, 0x00, 0x05, 'J',  'a',  'v',  'a',  0x00,
            0x07,     '0',  '0',  '.',  'j',  'a',  'd',  0x00, 0x7E};
}

struct FileBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Owned = std::unique_ptr<uint8_t, FileBuffer>;

class Download : public LinkFixture {
  protected:
    void Answer(const Bytes& body) { port->QueueInput(Reply(0xA0, body)); }

    Owned Get(const char* file = "00.jad", const char* folder = "Java") {
        return Owned(PhoneGetFile(file, folder, &size, &report));
    }

    uint32_t size = 12345;
    TransferReport report;
};

TEST_F(Download, RequestCarriesTheTwoNameFields) {
    Bytes data = FileBytes(10);
    Answer(FirstReply(10, data));
    Owned got = Get();
    EXPECT_EQ(port->written, DownloadRequest00Jad(0x01));
}

TEST_F(Download, FileThatFitsTheFirstReplyNeedsNoFurtherPacket) {
    Bytes data = FileBytes(300);
    Answer(FirstReply(300, data));
    Owned got = Get();
    ASSERT_TRUE(got);
    EXPECT_EQ(size, 300u);
    EXPECT_EQ(Bytes(got.get(), got.get() + 300), data);
    EXPECT_EQ(port->writes.size(), 1u);
    EXPECT_EQ(report.outcome, TransferOutcome::Complete);
    EXPECT_EQ(report.bytes, 300u);
}

TEST_F(Download, ZeroNinthInformationByteMovesTheDataOneLater) {
    Bytes data = FileBytes(20);
    Answer(DataReply(Bytes(6, 0x03), Info(20, 0x00), Concat({{0x55}, Escaped(data)})));
    Owned got = Get();
    ASSERT_TRUE(got);
    EXPECT_EQ(Bytes(got.get(), got.get() + 20), data);
}

// First reply, then continuations of 960, 960, 960 and 500 bytes: the fourth of the run is
// followed by an acknowledgement whose reply completes the file.
TEST_F(Download, RunOfFourContinuationsIsAcknowledged) {
    // Plain bytes only, so that each reply's length is exactly what the test says.
    Bytes data(4000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 100);
    SetProgressCallback(RecordProgress);
    progressSeen.clear();
    Answer(FirstReply(4000, Slice(data, 0, 100)));
    Answer(ContinuationReply(Slice(data, 100, 955)));  // r = 960
    Answer(ContinuationReply(Slice(data, 1055, 955)));
    Answer(ContinuationReply(Slice(data, 2010, 955)));
    Answer(ContinuationReply(Slice(data, 2965, 495)));  // r = 500, fourth of its run
    Answer(DataReply(Bytes(6, 0x03), Info(4000), Slice(data, 3460, 540)));

    Owned got = Get();
    ASSERT_TRUE(got);
    EXPECT_EQ(Bytes(got.get(), got.get() + 4000), data);
    EXPECT_EQ(report.outcome, TransferOutcome::Complete);
    ASSERT_EQ(port->writes.size(), 6u);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(port->writes[i], kContinuation);
    Bytes ack = Concat(
        {{0x83, 0x00, 0x2B, 0x70, 0x00, 0x28, 0xFF, 0x7D, 0xDF, 0x20, 0xA0, 0x02, 0x00, 0x00, 0x22,
          0x00, 0x05, 'J',  'a',  'v',  'a',  0x00, 0x07, '0',  '0',  '.',  'j',  'a',  'd',  0x00},
         Le32(4000),
         Le32(3460),
         Le32(1),
         {0x7E}});
    EXPECT_EQ(port->writes[5], ack);
    EXPECT_EQ(progressSeen, (std::vector<int>{0, 2, 26, 50, 74, 86, 100}));
}

TEST_F(Download, ShortContinuationFirstInItsRunEndsTheDownload) {
    Bytes data = FileBytes(10000);
    Answer(FirstReply(10000, Slice(data, 0, 100)));
    Answer(ContinuationReply(Escaped(Slice(data, 100, 400))));
    Owned got = Get();
    ASSERT_TRUE(got);
    EXPECT_EQ(size, 10000u);
    EXPECT_EQ(port->writes.size(), 2u);
    EXPECT_EQ(Bytes(got.get(), got.get() + 500), Slice(data, 0, 500));
    EXPECT_EQ(Bytes(got.get() + 500, got.get() + 10000), Bytes(9500, 0));  // zeros, not stale
    EXPECT_EQ(report.outcome, TransferOutcome::BrokenOff);
    EXPECT_EQ(report.bytes, 500u);
}

// A program told to stop breaks the download off between exchanges: the reply under way is
// read whole, nothing more is asked, and the download fails as broken off.
void BreakOffOnceDataCame(int percent) {
    if (percent > 0) Link().breakOff.store(true);
}

TEST_F(Download, ABreakOffEndsTheDownloadAfterTheExchangeUnderWay) {
    Bytes data(4000, 0x41);
    Answer(FirstReply(4000, Slice(data, 0, 100)));
    Answer(ContinuationReply(Slice(data, 100, 955)));
    SetProgressCallback(BreakOffOnceDataCame);
    Owned got = Get();
    Link().breakOff.store(false);
    EXPECT_FALSE(got);
    EXPECT_EQ(report.outcome, TransferOutcome::BrokenOff);
    EXPECT_EQ(port->writes.size(), 1u);  // the request, and no continuation after it
}

TEST_F(Download, AcknowledgementReplyIsWalkedWithItsEscapesCounted) {
    Bytes data = FileBytes(4000);
    Bytes plain(3830, 0x41);  // the continuations' part, unescaped so each reply is 960 bytes
    std::copy(plain.begin(), plain.end(), data.begin() + 10);
    Answer(FirstReply(4000, Slice(data, 0, 10)));
    for (int i = 0; i < 4; ++i) Answer(ContinuationReply(Slice(data, 10 + i * 955, 955)));
    // Frame bytes with two escape pairs, information with one: the data starts three bytes
    // later than the plain layout would put it.
    Bytes frame{0x03, 0x7D, 0x5D, 0x03, 0x7D, 0xDF, 0x03, 0x03};
    Bytes info = Concat({Le32(4000), {0x02, 0x7D, 0x5E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02}});
    Answer(DataReply(frame, info, Escaped(Slice(data, 3830, 170))));

    Owned got = Get();
    ASSERT_TRUE(got);
    EXPECT_EQ(Bytes(got.get(), got.get() + 4000), data);
    EXPECT_EQ(report.outcome, TransferOutcome::Complete);
    EXPECT_EQ(port->writes.size(), 6u);
}

TEST_F(Download, SizeWithLowByte0xFFTakesFiveBytesInTheAcknowledgement) {
    const uint32_t fileSize = 0x10FF;
    Bytes data(fileSize, 0x41);
    Answer(FirstReply(fileSize, Slice(data, 0, 10)));
    for (int i = 0; i < 3; ++i) Answer(ContinuationReply(Slice(data, 10 + i * 955, 955)));
    Answer(ContinuationReply(Slice(data, 2875, 95)));
    Answer(DataReply(Bytes(6, 0x03), Info(fileSize), Slice(data, 2970, fileSize - 2970)));
    Owned got = Get();
    ASSERT_TRUE(got);
    ASSERT_EQ(port->writes.size(), 6u);
    const Bytes& ack = port->writes[5];
    ASSERT_EQ(ack.size(), 44u);
    EXPECT_EQ(ack[1] * 256 + ack[2], 44);
    EXPECT_EQ(ack[4] * 256 + ack[5], 41);
    EXPECT_EQ(Bytes(ack.begin() + 30, ack.end()),
              Concat({{0x7D, 0xDF, 0x10, 0x00, 0x00}, Le32(2970), Le32(1), {0x7E}}));
}

TEST_F(Download, NotFoundLeavesTheLinkLockFree) {
    Answer({0x49, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x7E});
    Owned got = Get();
    EXPECT_FALSE(got);
    EXPECT_EQ(size, 0xFFFFFFFFu);
    EXPECT_EQ(report.outcome, TransferOutcome::NotFound);
    auto other = std::async(std::launch::async, [] {
        platform::NamedLock held(LinkLock());
        return true;
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(other.get());
}

TEST_F(Download, BusyPhoneIsPingedAndAskedAgain) {
    Answer({1, 2, 3, 4, 0x7E});
    Answer({0x00});
    Bytes data = FileBytes(5);
    Answer(FirstReply(5, data));
    Owned got = Get();
    ASSERT_TRUE(got);
    ASSERT_EQ(port->writes.size(), 3u);
    EXPECT_EQ(port->writes[0], DownloadRequest00Jad(0x01));
    EXPECT_EQ(port->writes[1][10], 0xA1);
    EXPECT_EQ(port->writes[2], DownloadRequest00Jad(0x03));
}

TEST_F(Download, FiveByteContinuationReplyFailsTheDownload) {
    Bytes data = FileBytes(5000);
    Answer(FirstReply(5000, Slice(data, 0, 1000)));
    Answer({1, 2, 3, 4, 0x7E});
    Owned got = Get();
    EXPECT_FALSE(got);
    EXPECT_EQ(size, 0xFFFFFFFFu);
    EXPECT_EQ(report.outcome, TransferOutcome::BrokenOff);
}

TEST_F(Download, FailedAcknowledgementFailsTheDownload) {
    Bytes data(8000, 0x41);
    Answer(FirstReply(8000, Slice(data, 0, 10)));
    for (int i = 0; i < 4; ++i) Answer(ContinuationReply(Slice(data, 10 + i * 955, 955)));
    // no acknowledgement reply: the line went quiet
    Owned got = Get();
    EXPECT_FALSE(got);
    EXPECT_EQ(size, 0xFFFFFFFFu);
    EXPECT_EQ(report.outcome, TransferOutcome::BrokenOff);
    EXPECT_EQ(port->writes.size(), 6u);
}

// The line dies part-way: what arrived is returned, the rest of the buffer is zero, and the
// report says the download broke off. No acknowledgement is sent into the dead line. When the
// failed continuation is the fourth of its run, the download fails and returns nothing.
TEST_F(Download, DeadLineReturnsWhatArrived) {
    Bytes data(8000, 0x41);
    for (int dieAfter = 0; dieAfter < 4; ++dieAfter) {
        port->input.clear();
        port->writes.clear();
        Answer(FirstReply(8000, Slice(data, 0, 1000)));
        for (int i = 0; i < dieAfter; ++i)
            Answer(ContinuationReply(Slice(data, 1000 + i * 955, 955)));
        Owned got = Get();
        uint32_t arrived = 1000 + dieAfter * 955;
        EXPECT_EQ(report.outcome, TransferOutcome::BrokenOff);
        EXPECT_EQ(report.bytes, arrived);
        EXPECT_EQ(port->writes.size(), 2u + dieAfter);
        if (dieAfter == 3) {
            EXPECT_FALSE(got);
            EXPECT_EQ(size, 0xFFFFFFFFu);
            continue;
        }
        ASSERT_TRUE(got) << dieAfter;
        EXPECT_EQ(size, 8000u);
        EXPECT_EQ(Bytes(got.get(), got.get() + arrived), Slice(data, 0, arrived));
        EXPECT_EQ(Bytes(got.get() + arrived, got.get() + 8000), Bytes(8000 - arrived, 0));
    }
}

// More data than the announced size means the size or the data is wrong: no file is handed
// out as whole, and nothing more is asked for.
TEST_F(Download, DataBeyondTheAnnouncedSizeFailsTheDownload) {
    Bytes data = FileBytes(50);
    struct Case {
        const char* what;
        std::vector<Bytes> replies;
        size_t packets;
    } cases[] = {
        {"in the first reply", {FirstReply(20, data)}, 1},
        {"behind a size of 0", {FirstReply(0, Slice(data, 0, 1))}, 1},
        {"in a continuation",
         {FirstReply(30, Slice(data, 0, 10)), ContinuationReply(Escaped(Slice(data, 10, 40)))},
         2},
        {"an escape byte after the last",
         {DataReply(Bytes(6, 0x03), Info(20), Concat({Escaped(Slice(data, 0, 20)), {0x7D}}))},
         1},
    };
    for (const Case& c : cases) {
        port->input.clear();
        port->writes.clear();
        for (const Bytes& reply : c.replies) Answer(reply);
        Owned got = Get();
        EXPECT_FALSE(got) << c.what;
        EXPECT_EQ(size, 0xFFFFFFFFu) << c.what;
        EXPECT_EQ(report.outcome, TransferOutcome::BrokenOff) << c.what;
        EXPECT_EQ(port->writes.size(), c.packets) << c.what;

        port->input.clear();
        for (const Bytes& reply : c.replies) Answer(reply);
        DownloadRun run = DownloadFromPhone(Link(), "Java", "00.jad", {});
        EXPECT_EQ(run.result, LinkResult::Overrun) << c.what;
        EXPECT_FALSE(run.buffer) << c.what;
    }
}

// The file information as the phone lays it out: the size escaped in four bytes, then an eighth
// byte 0 and a ninth that is not, so the data is found whatever the size's escapes.
Bytes WireInfo(uint32_t size) {
    return Concat({Escaped(Le32(size)), {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}});
}

// The size is all four bytes, escapes and all; the acknowledgement carries it back. The file
// ends early (a short continuation), so only its start travels.
TEST_F(Download, SizeIsReadFromAllFourBytes) {
    const uint32_t sizes[] = {
        0x00FFFFFF,  // 16 MiB - 1: three escape pairs
        0x01000000,  // 16 MiB: wrapped to 0 with three bytes
        0x01000001,  // 16 MiB + 1
        0x01100000,  // 17 MiB
        0x027D7EFF,  // escape pairs in the three low bytes, a fourth byte beside them
    };
    Bytes data(4000, 0x41);
    for (uint32_t fileSize : sizes) {
        port->input.clear();
        port->writes.clear();
        Answer(DataReply(Bytes(6, 0x03), WireInfo(fileSize), Slice(data, 0, 10)));
        for (int i = 0; i < 4; ++i) Answer(ContinuationReply(Slice(data, 10 + i * 955, 955)));
        Answer(DataReply(Bytes(6, 0x03), WireInfo(fileSize), Slice(data, 3830, 170)));
        port->QueueInput({0xA0, 0x00, 0x03});  // the phone ends the file early
        Owned got = Get();
        ASSERT_TRUE(got) << std::hex << fileSize;
        EXPECT_EQ(size, fileSize) << std::hex << fileSize;
        EXPECT_EQ(Bytes(got.get(), got.get() + 4000), data) << std::hex << fileSize;
        EXPECT_EQ(got.get()[fileSize - 1], 0x00);  // calloc'd: the far end reads as zeros
        EXPECT_EQ(report.bytes, 4000u);
        EXPECT_EQ(report.outcome, TransferOutcome::BrokenOff);
        ASSERT_EQ(port->writes.size(), 7u) << std::hex << fileSize;
        const Bytes& ack = port->writes[5];
        EXPECT_EQ(Bytes(ack.begin() + 30, ack.end()),
                  Concat({Escaped(Le32(fileSize)), Le32(3830), Le32(1), {0x7E}}))
            << std::hex << fileSize;
    }
}

TEST_F(Download, SizeWithAllBitsSetIsTooLarge) {
    Answer(DataReply(Bytes(6, 0x03), WireInfo(0xFFFFFFFF), FileBytes(10)));
    DownloadRun run = DownloadFromPhone(Link(), "Java", "00.jad", {});
    EXPECT_EQ(run.result, LinkResult::TooLarge);
    EXPECT_FALSE(run.buffer);
    EXPECT_EQ(port->writes.size(), 1u);
}

TEST_F(Download, EmptyFileIsCompleteWithNothingToReturn) {
    SetProgressCallback(RecordProgress);
    progressSeen.clear();
    Answer(FirstReply(0, {}));
    Owned got = Get();
    EXPECT_FALSE(got);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(report.outcome, TransferOutcome::Complete);
    EXPECT_EQ(progressSeen, (std::vector<int>{0, 100}));
    EXPECT_EQ(port->writes.size(), 1u);
}

TEST_F(Download, AnnouncedFileWithoutDataIsNothingReceived) {
    Answer(FirstReply(100, {}));
    port->QueueInput({0xA0, 0x00, 0x03});  // a continuation answered without a body
    Owned got = Get();
    EXPECT_FALSE(got);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(report.outcome, TransferOutcome::NothingReceived);
}

TEST_F(Download, FirstReplyTooShortForTheFileInformationFails) {
    Bytes full = FirstReply(10, FileBytes(10));
    // X = 28: the reply must reach body[X + 8]
    for (size_t r : {0u, 3u, 28u, 36u}) {
        port->input.clear();
        if (r > 0) Answer(Slice(full, 0, r));
        Owned got = Get();
        EXPECT_FALSE(got) << r;
        EXPECT_EQ(size, 0xFFFFFFFFu) << r;
        EXPECT_EQ(report.outcome, r == 0 ? TransferOutcome::BrokenOff : TransferOutcome::Refused)
            << r;
    }
}

TEST_F(Download, AcknowledgementReplyWhoseFieldsRunPastItFails) {
    Bytes data(8000, 0x41);
    Answer(FirstReply(8000, Slice(data, 0, 10)));
    for (int i = 0; i < 4; ++i) Answer(ContinuationReply(Slice(data, 10 + i * 955, 955)));
    Bytes reply = Concat({Bytes(8, 0x01), Bytes(6, 0x03), {0xF0}, Bytes(20, 0x41), {0x7E}});
    Answer(reply);  // a folder field of 240 bytes in a 35-byte reply
    Owned got = Get();
    EXPECT_FALSE(got);
    EXPECT_EQ(size, 0xFFFFFFFFu);
}

TEST_F(Download, NamesTooLongForTheLengthBytesAreRefusedUnsent) {
    std::string file(228, 'f');  // with "Java": 232
    Owned got = Get(file.c_str());
    EXPECT_FALSE(got);
    EXPECT_EQ(size, 0xFFFFFFFFu);
    EXPECT_EQ(report.outcome, TransferOutcome::Refused);
    EXPECT_TRUE(port->written.empty());
}

// A frame length byte of 0x7D or 0x7E would be read as an escape or the frame's end: it goes
// out escaped, and only then.
TEST_F(Download, ReservedFrameLengthByteIsEscaped) {
    struct Case {
        size_t nameLength;  // with "Java"
        bool requestEscaped;
        bool ackEscaped;
    } cases[] = {
        {109, true, false},  {110, true, false},  {97, false, true},  {98, false, true},
        {108, false, false}, {226, false, false}, {227, false, true},  // the longest names: the
                                                                       // acknowledgement's 255 is
                                                                       // escaped too
    };
    for (const Case& c : cases) {
        port->input.clear();
        port->writes.clear();
        std::string file(c.nameLength, 'f');
        Bytes data(5000, 0x41);
        Answer(FirstReply(5000, Slice(data, 0, 10), file));
        for (int i = 0; i < 4; ++i) Answer(ContinuationReply(Slice(data, 10 + i * 955, 955)));
        Owned got = Get(file.c_str());
        ASSERT_EQ(port->writes.size(), 6u) << c.nameLength;
        const Bytes& request = port->writes[0];
        const Bytes& ack = port->writes[5];
        size_t l = 4 + c.nameLength + 21;
        uint8_t frameLength = static_cast<uint8_t>(4 + c.nameLength + 12);
        ASSERT_EQ(request.size(), l + (c.requestEscaped ? 1 : 0)) << c.nameLength;
        EXPECT_EQ(request[2], request.size());
        EXPECT_EQ(request[5], request.size() - 3);
        if (c.requestEscaped) {
            EXPECT_EQ(Slice(request, 14, 3),
                      (Bytes{0x7D, static_cast<uint8_t>(frameLength & ~0x20), 0x00}));
        } else {
            EXPECT_EQ(Slice(request, 14, 2), (Bytes{frameLength, 0x00}));
        }
        uint8_t ackLength = static_cast<uint8_t>(frameLength + 12);
        if (c.ackEscaped) {
            EXPECT_EQ(Slice(ack, 14, 3),
                      (Bytes{0x7D, static_cast<uint8_t>(ackLength & ~0x20), 0x00}));
        } else {
            EXPECT_EQ(Slice(ack, 14, 2), (Bytes{ackLength, 0x00}));
        }
        EXPECT_EQ(ack[1] * 256 + ack[2], static_cast<int>(ack.size()));
        EXPECT_EQ(ack.back(), 0x7E);
    }
}

}  // namespace

namespace {

// The index in escaped of the first escape byte at or after from.
size_t EscapeAtOrAfter(const Bytes& escaped, size_t from) {
    while (escaped[from] != 0x7D) ++from;
    return from;
}

}  // namespace

// Escape pairs among the first reply's frame bytes (the phone echoing an escaped sequence
// byte) move the name fields and the information behind them; the walk follows them.
TEST_F(Download, EscapedFrameBytesInTheFirstReplyAreFollowed) {
    const Bytes frames[] = {
        {0x7D, 0x5E, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x03, 0x7D, 0x5D, 0x7D, 0xDF, 0x03, 0x03, 0x03},
        {0x7D, 0x5D, 0x7D, 0x5E, 0x7D, 0xDF, 0x00, 0x00, 0x00},
    };
    Bytes data = FileBytes(300);
    for (const Bytes& frame : frames) {
        port->input.clear();
        Answer(DataReply(frame, Info(300), Escaped(data)));
        Owned got = Get();
        ASSERT_TRUE(got);
        EXPECT_EQ(size, 300u);
        EXPECT_EQ(Bytes(got.get(), got.get() + 300), data);
        EXPECT_EQ(report.outcome, TransferOutcome::Complete);
    }
}

// The frame runs on across replies: an escape byte that ends one reply's data pairs with the
// first data byte of the next, whichever kinds of reply the two are.
TEST_F(Download, EscapePairSplitBetweenTwoRepliesIsJoined) {
    Bytes data(2000, 0x41);
    for (size_t i = 0; i < data.size(); i += 37) data[i] = 0x7E;
    for (bool inFirstReply : {true, false}) {
        port->input.clear();
        if (inFirstReply) {
            Bytes escaped = Escaped(data);
            size_t cut = EscapeAtOrAfter(escaped, 200) + 1;
            Answer(DataReply(Bytes(6, 0x03), Info(2000), Slice(escaped, 0, cut)));
            Answer(ContinuationReply(Slice(escaped, cut, escaped.size() - cut)));
        } else {
            // A first continuation long enough that another follows, ending on an escape byte.
            Answer(FirstReply(2000, Slice(data, 0, 100)));
            Bytes rest = Escaped(Slice(data, 100, 1900));
            size_t cut = EscapeAtOrAfter(rest, 960) + 1;
            Answer(ContinuationReply(Slice(rest, 0, cut)));
            Answer(ContinuationReply(Slice(rest, cut, rest.size() - cut)));
        }
        Owned got = Get();
        ASSERT_TRUE(got) << inFirstReply;
        EXPECT_EQ(Bytes(got.get(), got.get() + 2000), data) << inFirstReply;
        EXPECT_EQ(report.outcome, TransferOutcome::Complete) << inFirstReply;
    }
}

// A download whose last reply ends on an escape byte lacks half a byte: it is not whole.
TEST_F(Download, LoneEscapeAtTheEndIsNoWholeFile) {
    Bytes data = {0x41, 0x42, 0x7E};
    Bytes escaped = Escaped(data);  // 41 42 7D 5E
    Answer(DataReply(Bytes(6, 0x03), Info(3), Slice(escaped, 0, 3)));
    Owned got = Get();
    EXPECT_EQ(report.outcome, TransferOutcome::BrokenOff);
    EXPECT_EQ(report.bytes, 2u);
}
