/*
 * Drives PhoneConnect and friends against an in-memory port that is put in place through
 * Link().openPort, then checks the exact bytes written, the failure codes and their messages. The
 * fixture's Connect queues the two AT replies in the order the handshake reads them and sets a
 * responder for framed packets. ForwardingPort shares ownership of the memory port, so the test's
 * pointer stays valid after the link drops its end. The link, its opener and the progress callback
 * are global, so SetUp and TearDown reset them around each test.
 */
#include "link/connection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link_fixture.h"
#include "platform/named_mutex.h"
#include "platform/serial_port.h"

namespace {

// An echo, the IMEI line and OK. With its last byte cut off it becomes the short-IMEI failure case
// below.
const Bytes kCgsnReply = [] {
    std::string text = "AT+CGSN\r\r\n351234567890123\r\n\r\nOK\r\n";  // 33 bytes
    return Bytes(text.begin(), text.end());
}();
const Bytes kEobexReply = [] {
    std::string text = "AT*EOBEX\r\r\nCONNECT\r\n";  // 20 bytes
    return Bytes(text.begin(), text.end());
}();

// RecordProgress captures nothing, so the callback's percentages go to this file-level vector,
// which SetUp clears.
std::vector<int> progressSeen;
void RecordProgress(int percent) {
    progressSeen.push_back(percent);
}

// Connects over an in-memory port that answers the handshake as given, with the keep-alive
// thread's pings answered too. The port stays reachable through the returned pointer.
class Connection : public ::testing::Test {
  protected:
    // Each test starts with no port and no callback, so a link left open by an earlier test cannot
    // carry over.
    void SetUp() override {
        Link().port.reset();
        SetProgressCallback(nullptr);
        progressSeen.clear();
    }
    void TearDown() override {
        // Restores the real serial opener so that later tests do not connect to a stale in-memory
        // port.
        if (Link().port) PhoneDisconnect();
        Link().openPort = platform::OpenSerialPort;
        SetProgressCallback(nullptr);
    }

    int Connect(Bytes cgsn = kCgsnReply, Bytes eobex = kEobexReply) {
        auto owned = std::make_unique<platform::MemoryPort>();
        port = owned.get();
        port->QueueInput(cgsn);
        port->QueueInput(eobex);
        // Every framed packet after the AT commands gets a small framed reply.
        port->responder = [](const Bytes& packet, platform::MemoryPort& p) {
            // The AT commands are 10 bytes each and get no reply here; their answers are the
            // queued ones. Framed packets, such as the 17-byte short packets, get this reply.
            if (packet.size() > 11) p.QueueInput({0xA0, 0x00, 0x07, 0xFF, 0x00, 0x08, 0x7E});
        };
        // The link destroys its ForwardingPort on disconnect. This shared owner keeps the memory
        // port alive, so port->writes can still be read afterwards.
        std::shared_ptr<platform::MemoryPort> pending(owned.release());
        Link().openPort = [pending](const std::string&, platform::OpenError*) {
            return std::unique_ptr<platform::Port>(
                static_cast<platform::Port*>(new ForwardingPort(pending)));
        };
        return PhoneConnect("\\\\.\\COM1");
    }

    // Lets the test keep the memory port after the link has closed its end.
    struct ForwardingPort : platform::Port {
        explicit ForwardingPort(std::shared_ptr<platform::MemoryPort> p) : target(std::move(p)) {}
        bool ReadSettings() override { return target->ReadSettings(); }
        bool ApplyLineSettings() override { return target->ApplyLineSettings(); }
        long Write(const uint8_t* d, size_t n) override { return target->Write(d, n); }
        long Read(uint8_t* d, size_t n) override { return target->Read(d, n); }
        // Flush and SetTimeout are not forwarded; the memory port's own versions never run.
        bool Flush() override { return true; }
        void SetTimeout(int) override {}
        std::shared_ptr<platform::MemoryPort> target;
    };

    platform::MemoryPort* port = nullptr;
};

TEST_F(Connection, HandshakePutsTheStoredPacketsOnTheWire) {
    SetProgressCallback(RecordProgress);
    ASSERT_EQ(Connect(), kConnected);
    EXPECT_STREQ(PhoneImei(), "351234567890123");
    platform::NamedLock quiet(LinkLock());  // keep the keep-alive out while we look
    const std::vector<Bytes>& w = port->writes;
    // Later writes may be keep-alive pings, so only the first seven are checked.
    ASSERT_GE(w.size(), 7u);
    EXPECT_EQ(w[0], (Bytes{'A', 'T', '+', 'C', 'G', 'S', 'N', '\r', '\n', 0}));
    EXPECT_EQ(w[1], (Bytes{'A', 'T', '*', 'E', 'O', 'B', 'E', 'X', '\r', 0}));
    EXPECT_EQ(w[2], (Bytes{0x80, 0x00, 0x10, 0x11, 0x00, 0x04, 0x00, 0x4A, 0x00, 0x09, 0x4C, 0x03,
                           0x6E, 0x75, 0x78, 0x00}));
    EXPECT_EQ(w[3],
              (Bytes{0x83, 0x00, 0x19, 0x70, 0x00, 0x16, 0xFF, 0x7D, 0xDF, 0x00, 0x81, 0x04, 0x00,
                     0x00, 0x10, 0x00, 0x64, 0x6F, 0x7A, 0x75, 0x76, 0x75, 0x76, 0x00, 0x7E}));
    // Successive packets differ only in the service, command and sequence bytes; the sequence
    // values 5, 6 and 7 run on without a gap.
    auto shortPacket = [](uint8_t service, uint8_t command, uint8_t seq) {
        return Bytes{0x83,    0x00,    0x11, 0x70, 0x00, 0x0E, 0xFF, 0x7D, 0xDF,
                     service, command, seq,  0x00, 0x00, 0x08, 0x00, 0x7E};
    };
    EXPECT_EQ(w[4], shortPacket(0x00, 0x83, 5));
    EXPECT_EQ(w[5], shortPacket(0x20, 0x81, 6));
    EXPECT_EQ(w[6], shortPacket(0x20, 0x82, 7));
    // Seven steps of 14 each reach 98, and a final report of 100 follows.
    EXPECT_EQ(progressSeen, (std::vector<int>{14, 28, 42, 56, 70, 84, 98, 100}));
}

TEST_F(Connection, DisconnectSendsTheClosingPacketAndClosesThePort) {
    ASSERT_EQ(Connect(), kConnected);
    PhoneDisconnect();
    EXPECT_FALSE(Link().port);
    Bytes closing{0x83, 0x00, 0x11, 0x70, 0x00, 0x0E, 0xFF, 0x7D, 0xDF,
                  0x00, 0x82, 0x2B, 0x00, 0x00, 0x08, 0x00, 0x7E};
    EXPECT_EQ(port->writes.back(), closing);
}

struct FailureCase {
    const char* name;
    Bytes cgsn;
    Bytes eobex;
    int code;
};

TEST_F(Connection, HandshakeFailuresGiveTheirCodes) {
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // Each failing case must also leave no port open. The last case connects even though its reply
    // has no proper echo and has digits around CONNECT.
    FailureCase cases[] = {
        {"short IMEI reply", Bytes(kCgsnReply.begin(), kCgsnReply.end() - 1), {}, kNoImei},
        {"OBEX error result", kCgsnReply, text("AT*EOBEX\r\r\nERROR\r\n\r\n"), kNoObex},
        {"no echo", kCgsnReply, text("\r\nCONNECT\r\n\r\n\r\n\r\n\r\n"), kNoObex},
        {"short OBEX reply", kCgsnReply, text("AT*EOBEX\r\r\nCONNECT"), kNoObex},
        {"digits become spaces", kCgsnReply, text("AT*EOBEX\r\n1CONNECT2\r"), kConnected},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Connect(c.cgsn, c.eobex), c.code);
        // Disconnecting here lets the next case begin without a port; Connect installs a fresh
        // opener each time.
        if (c.code == kConnected) {
            PhoneDisconnect();
        } else {
            EXPECT_FALSE(Link().port);
        }
    }
}

TEST_F(Connection, PortFailuresGiveTheirCodes) {
    // The opener reports Busy through its out-parameter and returns no port; LastOpenError then
    // hands that reason back.
    Link().openPort = [](const std::string&, platform::OpenError* e) {
        *e = platform::OpenError::Busy;
        return std::unique_ptr<platform::Port>();
    };
    EXPECT_EQ(PhoneConnect("\\\\.\\COM1"), kPortNotOpened);
    EXPECT_EQ(LastOpenError(), platform::OpenError::Busy);
    // which 0 fails ReadSettings and which 1 fails ApplyLineSettings; each gives its own code, and
    // the port is closed in both.
    for (int which = 0; which < 2; ++which) {
        Link().openPort = [which](const std::string&, platform::OpenError*) {
            auto p = std::make_unique<platform::MemoryPort>();
            (which == 0 ? p->failReadSettings : p->failApplySettings) = true;
            return std::unique_ptr<platform::Port>(std::move(p));
        };
        EXPECT_EQ(PhoneConnect("\\\\.\\COM1"), which == 0 ? kSettingsNotRead : kSettingsNotApplied);
        EXPECT_FALSE(Link().port);
    }
}

// Codes -1 to -5 each have a message; code 1 gives null.
TEST_F(Connection, MessagesForEveryCode) {
    EXPECT_STREQ(ConnectionFailureMessage(-1), "Failed to open com port. Check com port setting");
    EXPECT_STREQ(ConnectionFailureMessage(-2), "Failed to get com port. Unknown reason");
    EXPECT_STREQ(ConnectionFailureMessage(-3), "Failed to set com port. Unknown reason");
    EXPECT_STREQ(ConnectionFailureMessage(-4), "Failed to get IMEI number");
    EXPECT_STREQ(ConnectionFailureMessage(-5), "Failed to initiate OBEX connection");
    EXPECT_EQ(ConnectionFailureMessage(1), nullptr);
}

// With no port open, PhonePing returns -1 without writing anything.
TEST_F(Connection, IsConnectedWithoutAPortWritesNothing) {
    EXPECT_FALSE(PhoneIsConnected());
    EXPECT_EQ(PhonePing(), -1);
}

TEST_F(Connection, IsConnectedTellsAShortPingFromARefusedWrite) {
    ASSERT_EQ(Connect(), kConnected);
    {
        // Holding the link lock keeps keep-alive pings from taking replies while the responder and
        // write failure are switched.
        platform::NamedLock quiet(LinkLock());
        EXPECT_TRUE(PhoneIsConnected());
        port->responder = nullptr;  // silence: the ping's reply never arrives
        EXPECT_FALSE(PhoneIsConnected());
        port->failWrites = true;  // the write is refused: -1 still counts as connected
        EXPECT_TRUE(PhoneIsConnected());
    }
    PhoneDisconnect();
}

}  // namespace
