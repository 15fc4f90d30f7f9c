// The port search over in-memory devices: which are asked, what they are sent, which is taken.
#include "link/find_phone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "platform/memory_port.h"

namespace {

using Bytes = platform::MemoryPort::Bytes;

// Copies the string's characters into bytes as they stand and adds no terminating zero.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// These are the exact bytes every probe must write: the command, CR LF and one trailing zero byte.
// Comparing a port's writes with it proves that nothing beyond this first command was sent.
const Bytes kCgsn = {'A', 'T', '+', 'C', 'G', 'S', 'N', '\r', '\n', 0};
// The reply is the command echoed, a line of digits and OK, 33 bytes in all. The garbage case
// below has the same length, so that length alone cannot pass as a phone.
const std::string kPhoneReply = "AT+CGSN\r\r\n351234567890123\r\n\r\nOK\r\n";

// The search reports the by-id path in search.port, while the opener is keyed by the /dev node.
// mayOpen starts true, so a candidate is tried unless a test clears it.
platform::PortCandidate Candidate(const std::string& device,
                                  platform::PortKind kind = platform::PortKind::UsbModem) {
    platform::PortCandidate candidate;
    candidate.kind = kind;
    candidate.path = "/dev/serial/by-id/" + device;
    candidate.device = "/dev/" + device;
    candidate.mayOpen = true;
    return candidate;
}

// Devices by node, each answering the first write with its reply (none: silent); what each
// was sent is kept after the search closed it.
struct Devices {
    // A node missing from replies fails to open with NotFound. An empty string opens a port that
    // never answers.
    std::map<std::string, std::string> replies;
    // The destructor of each opened RecordingPort fills this map, so an entry is complete only
    // after the search has released that port.
    std::map<std::string, Bytes> sent;

    // The returned opener captures this, so the Devices object must outlive every search that uses
    // it.
    PortOpener Opener() {
        return [this](const std::string& device, platform::OpenError* error) {
            // sent[device] creates an entry before the lookup below, so sent.count(device) tells
            // whether the opener was called for that node at all, even for one that fails to open.
            auto port = std::make_unique<RecordingPort>(&sent[device]);
            auto reply = replies.find(device);
            // On the NotFound path the port made above is destroyed here, which leaves an empty
            // record for this node.
            if (reply == replies.end()) {
                *error = platform::OpenError::NotFound;
                return std::unique_ptr<platform::Port>();
            }
            // The reply is copied into the responder, so it does not depend on the map once the
            // port exists.
            std::string answer = reply->second;
            // The responder is handed the written bytes and the port, and it queues the whole
            // reply as input.
            port->responder = [answer](const Bytes&, platform::MemoryPort& self) {
                self.QueueInput(Text(answer));
            };
            return std::unique_ptr<platform::Port>(std::move(port));
        };
    }

    // On destruction the port copies what was written to it into the Devices record it was given.
    struct RecordingPort : platform::MemoryPort {
        explicit RecordingPort(Bytes* record) : record_(record) {}
        ~RecordingPort() override { *record_ = written; }
        Bytes* record_;
    };
};

// Each case checks two things: the verdict, and that exactly kCgsn was written whatever came back,
// even silence. A modem's ERROR, a bare echo and 33 bytes of garbage are all judged not a phone.
TEST(ProbeForPhone, SendsTheHandshakesFirstCommandAndJudgesTheReply) {
    struct Case {
        const char* what;
        std::string reply;
        ProbeAnswer answer;
    } cases[] = {
        {"a phone", kPhoneReply, ProbeAnswer::Phone},
        {"a modem", "AT+CGSN\r\r\nERROR\r\n", ProbeAnswer::NotAPhone},
        {"an echo", "AT+CGSN\r\n", ProbeAnswer::NotAPhone},
        {"garbage of the right length", std::string(33, 'x'), ProbeAnswer::NotAPhone},
        {"silence", "", ProbeAnswer::Silent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MemoryPort port;
        port.QueueInput(Text(c.reply));
        EXPECT_EQ(ProbeForPhone(port, 100), c.answer);
        EXPECT_EQ(port.written, kCgsn);
    }
    // A port that refuses its line settings gives Failed with nothing written, so the settings are
    // applied before the command is sent.
    platform::MemoryPort refusing;
    refusing.failApplySettings = true;
    EXPECT_EQ(ProbeForPhone(refusing, 100), ProbeAnswer::Failed);
    EXPECT_TRUE(refusing.written.empty());
}

// A device that never falls quiet: every read gets the next bytes of an endless stream made of
// text, after pause (a trickle) or at once (a flood).
class EndlessTalker : public platform::Port {
  public:
    EndlessTalker(std::string text, std::chrono::milliseconds pause)
        : text_(std::move(text)), pause_(pause) {}
    bool ReadSettings() override { return true; }
    bool ApplyLineSettings() override { return true; }
    long Write(const uint8_t* data, size_t count) override {
        written.insert(written.end(), data, data + count);
        return static_cast<long>(count);
    }
    // Each read sleeps for the pause and then fills the whole count, so it never comes back short.
    // The text is cycled by the running total in sent, which records every byte handed out.
    long Read(uint8_t* data, size_t count) override {
        std::this_thread::sleep_for(pause_);
        for (size_t i = 0; i < count; ++i) data[i] = text_[sent++ % text_.size()];
        return static_cast<long>(count);
    }
    bool Flush() override { return true; }
    void SetTimeout(int) override {}

    Bytes written;
    size_t sent = 0;

  private:
    std::string text_;
    std::chrono::milliseconds pause_;
};

// mostRead bounds how many bytes the probe may pull. The flood may take at most 33, the reply's
// length. For the trickle, at most 32 means the probe gives up on time before the full 33-byte
// phone reply can arrive.
TEST(ProbeForPhone, StopsListeningToADeviceThatNeverFallsQuiet) {
    struct Case {
        const char* what;
        std::string text;
        std::chrono::milliseconds pause;
        size_t mostRead;
    } cases[] = {
        {"a flood of garbage", "garbage ", std::chrono::milliseconds(0), 33},
        // A phone's reply, but so slowly that the whole would take ten times the bound.
        {"a phone's reply, trickled", kPhoneReply, std::chrono::milliseconds(60), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndlessTalker port(c.text, c.pause);
        EXPECT_EQ(ProbeForPhone(port, 100), ProbeAnswer::NotAPhone);
        EXPECT_LE(port.sent, c.mostRead);
        EXPECT_EQ(port.written, kCgsn);
    }
}

// Candidates are tried in order. ttyACM0 is silent, ttyACM1 answers ERROR, and ttyUSB0 is taken.
// ttyUSB1 has no sent entry at all, so its opener was never called.
TEST(FindPhone, TakesTheFirstPhoneAndNeverSendsMoreThanTheFirstCommand) {
    Devices devices;
    devices.replies = {{"/dev/ttyACM0", ""},
                       {"/dev/ttyACM1", "AT+CGSN\r\r\nERROR\r\n"},
                       {"/dev/ttyUSB0", kPhoneReply},
                       {"/dev/ttyUSB1", kPhoneReply}};
    std::vector<platform::PortCandidate> candidates = {
        Candidate("ttyACM0"), Candidate("ttyACM1"),
        Candidate("ttyUSB0", platform::PortKind::UsbSerial),
        Candidate("ttyUSB1", platform::PortKind::UsbSerial)};
    PhoneSearch search = FindPhone(candidates, 100, devices.Opener());
    EXPECT_EQ(search.port, "/dev/serial/by-id/ttyUSB0");
    ASSERT_EQ(search.tried.size(), 3u);
    EXPECT_EQ(search.tried[0].outcome, "no reply in time");
    EXPECT_EQ(search.tried[1].outcome, "answered, but not as a phone");
    EXPECT_EQ(search.tried[2].outcome, "answered as a phone");
    EXPECT_TRUE(search.tried[2].phone);
    for (const char* device : {"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyUSB0"}) {
        EXPECT_EQ(devices.sent[device], kCgsn) << device;
    }
    EXPECT_EQ(devices.sent.count("/dev/ttyUSB1"), 0u);
}

// The plain serial port is passed by even though it would answer as a phone. A holder, a cleared
// mayOpen and a node absent from replies each give their own outcome. The first three checks below
// use operator[], so an absent entry also reads as empty.
TEST(FindPhone, PassesByPortsItMayNotTry) {
    Devices devices;
    devices.replies = {
        {"/dev/ttyS0", kPhoneReply}, {"/dev/ttyACM0", kPhoneReply}, {"/dev/ttyACM1", kPhoneReply}};
    std::vector<platform::PortCandidate> candidates = {
        Candidate("ttyS0", platform::PortKind::Serial), Candidate("ttyACM0"), Candidate("ttyACM1"),
        Candidate("ttyACM9")};
    candidates[1].holders = {{4242, "minicom"}};
    candidates[2].mayOpen = false;
    PhoneSearch search = FindPhone(candidates, 100, devices.Opener());
    EXPECT_EQ(search.port, "");
    ASSERT_EQ(search.tried.size(), 4u);
    EXPECT_EQ(search.tried[0].outcome, "not tried: a plain serial port is used only when named");
    EXPECT_EQ(search.tried[1].outcome, "not tried: in use by minicom (process 4242)");
    EXPECT_EQ(search.tried[2].outcome, "not tried: permission denied");
    EXPECT_EQ(search.tried[3].outcome, "not opened: no such device");
    EXPECT_TRUE(devices.sent["/dev/ttyS0"].empty());
    EXPECT_TRUE(devices.sent["/dev/ttyACM0"].empty());
    EXPECT_TRUE(devices.sent["/dev/ttyACM1"].empty());
    // Each line of the description starts with two spaces, the by-id path and a colon. An empty
    // search gives a single explanatory line.
    EXPECT_EQ(DescribeSearch(search).substr(0, 30), "  /dev/serial/by-id/ttyS0: not");
    EXPECT_EQ(DescribeSearch({}), "  (no serial device or paired Bluetooth phone found)\n");
}

}  // namespace
