// Handshake, keep-alive and disconnect against the simulator, checked on the wire.

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>

#include "link/default_link_functions.h"
#include "platform/serial_port.h"
#include "sim_fixture.h"

namespace {

using ConnectTest = SimTest;

// The expected opening requests in order: the IMEI query, the switch to OBEX, then the OBEX
// packets. The last three short packets carry the numbers 5, 6 and 7, which is why pings start at
// 8.
std::vector<std::string> HandshakeRequests() {
    return {HexOf("AT+CGSN\r\n", true),
            HexOf("AT*EOBEX\r", true),
            "800010110004004a00094c036e757800",  // Who value 0x4C 0x03 "nux" 0x00
            "830019700016ff7ddf00810400001000646f7a75767576007e",
            wire::ShortPacket(0x00, 0x83, 5),
            wire::ShortPacket(0x20, 0x81, 6),
            wire::ShortPacket(0x20, 0x82, 7)};
}

// The requests of one session: the handshake, then only pings numbered on from 8, then the
// closing packet. Returns the number of pings.
int CheckSession(const std::vector<std::string>& requests, size_t first, size_t* next) {
    auto handshake = HandshakeRequests();
    for (size_t i = 0; i < handshake.size(); ++i) {
        EXPECT_EQ(requests.at(first + i), handshake[i]) << "request " << i;
    }
    size_t i = first + handshake.size();
    int pings = 0;
    // Everything between the handshake and the closing packet must be a ping numbered on from 8.
    // next then points just past the closing packet, so a second session can be checked from
    // there.
    while (i < requests.size() && requests[i] != wire::kClosing) {
        EXPECT_EQ(requests[i], wire::Ping(8 + pings)) << "request " << i;
        ++pings;
        ++i;
    }
    EXPECT_LT(i, requests.size()) << "no closing packet";
    *next = i + 1;
    return pings;
}

TEST_F(ConnectTest, ReadsTheImeiAndStaysConnected) {
    StartAndConnect({"--imei", "490154203237518"});
    EXPECT_STREQ(PhoneImei(), "490154203237518");
    EXPECT_TRUE(PhoneIsConnected());
    PhoneDisconnect();
    EXPECT_FALSE(PhoneIsConnected());
}

TEST_F(ConnectTest, SendsTheHandshakeAndClosingPacketsExactly) {
    StartAndConnect();
    PhoneDisconnect();
    ASSERT_TRUE(sim.WaitForRequest(wire::kClosing));
    auto requests = sim.Requests();
    size_t next = 0;
    CheckSession(requests, 0, &next);
    // No request may follow the closing packet.
    EXPECT_EQ(next, requests.size());
    EXPECT_TRUE(sim.Complaints().empty());
}

// Over about seven seconds a connection pings at 0, 3 and 6 s; a second connection after a
// disconnect does the same, and the first connection's thread sends nothing more.
TEST_F(ConnectTest, ReconnectPingsEveryThreeSecondsFromOneThreadOnly) {
    StartAndConnect();
    PhoneDisconnect();
    ASSERT_EQ(PhoneConnect(sim.path().c_str()), kConnected);
    std::this_thread::sleep_for(std::chrono::milliseconds(7000));
    PhoneDisconnect();
    ASSERT_TRUE(sim.WaitForRequest(wire::kClosing, 2));
    auto requests = sim.Requests();
    size_t second = 0;
    CheckSession(requests, 0, &second);
    size_t end = 0;
    int pings = CheckSession(requests, second, &end);
    // Two to four pings allow for timing around the pings at 0, 3 and 6 s. A leftover ping from
    // the first thread would break the numbering or come after the closing packet.
    EXPECT_GE(pings, 2);
    EXPECT_LE(pings, 4);
    EXPECT_EQ(end, requests.size());
    EXPECT_TRUE(sim.Complaints().empty());
}

// The phone takes its time over a ping; disconnecting meanwhile must wait for that reply
// before the closing packet goes out (the simulator complains otherwise).
TEST_F(ConnectTest, DisconnectWaitsForThePingInFlight) {
    // A 1500 ms reply delay keeps the first ping unanswered while the disconnect starts.
    StartAndConnect({"--ping-delay", "1500"});
    ASSERT_TRUE(sim.WaitForRequest(wire::Ping(8)));
    PhoneDisconnect();
    ASSERT_TRUE(sim.WaitForRequest(wire::kClosing));
    auto requests = sim.Requests();
    ASSERT_GE(requests.size(), 2u);
    // The closing packet comes right after the delayed ping, with nothing in between.
    EXPECT_EQ(requests[requests.size() - 2], wire::Ping(8));
    EXPECT_TRUE(sim.Complaints().empty()) << sim.Complaints().front();
}

TEST_F(ConnectTest, TheLinkPathLeadsToThePhoneAndGoesWithIt) {
    TempDir dir;
    std::string link = (dir.path() / "phone").string();
    ASSERT_TRUE(sim.Start({"--link", link}));
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.path());
    ASSERT_EQ(PhoneConnect(link.c_str()), kConnected);
    PhoneDisconnect();
    EXPECT_EQ(sim.Stop(), 0);
    // Stopping the simulator removes the link it made.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST_F(ConnectTest, WithOnceTheSimulatorEndsWhenTheClientLeaves) {
    StartAndConnect({"--once"});
    PhoneDisconnect();
    EXPECT_EQ(sim.WaitForExit(), 0);
}

struct FailingPhone {
    std::vector<std::string> args;
    int expected;
};

class FailingPhoneTest : public SimTest, public ::testing::WithParamInterface<FailingPhone> {};

TEST_P(FailingPhoneTest, ConnectFailsWithItsCodeAndLeavesNoPort) {
    // A 1 s timeout keeps the cases where the phone stays silent short.
    Link().timeoutMs = 1000;
    ASSERT_TRUE(sim.Start(GetParam().args));
    EXPECT_EQ(PhoneConnect(sim.path().c_str()), GetParam().expected);
    EXPECT_FALSE(Link().port);
    EXPECT_FALSE(PhoneIsConnected());
}

// Faults during the IMEI exchange (a short IMEI, silence, output cut after the first reply) give
// kNoImei. Faults during the OBEX step (an error, output cut, garbage or a hangup after the reply
// shown) give kNoObex.
INSTANTIATE_TEST_SUITE_P(Faults, FailingPhoneTest,
                         ::testing::Values(FailingPhone{{"--obex-error"}, kNoObex},
                                           FailingPhone{{"--short-imei"}, kNoImei},
                                           FailingPhone{{"--silent"}, kNoImei},
                                           FailingPhone{{"--truncate-after", "1"}, kNoImei},
                                           FailingPhone{{"--truncate-after", "2"}, kNoObex},
                                           FailingPhone{{"--garbage-after", "2"}, kNoObex},
                                           FailingPhone{{"--hangup-after", "1"}, kNoObex}),
                         [](const ::testing::TestParamInfo<FailingPhone>& info) {
                             // Test names keep only letters and digits of the arguments, so
                             // "--truncate-after", "1" becomes "truncateafter1".
                             std::string name;
                             for (const auto& arg : info.param.args) {
                                 for (char c : arg) {
                                     if (std::isalnum(static_cast<unsigned char>(c)))
                                         name.push_back(c);
                                 }
                             }
                             return name;
                         });

TEST_F(ConnectTest, APortHeldByAnotherProgramDoesNotOpen) {
    ASSERT_TRUE(sim.Start());
    platform::OpenError error;
    auto holder = platform::OpenSerialPort(sim.path(), &error);
    ASSERT_TRUE(holder);
    EXPECT_EQ(PhoneConnect(sim.path().c_str()), kPortNotOpened);
    // While another handle holds the port, the open fails as Busy and the connect reports
    // kPortNotOpened.
    EXPECT_EQ(LastOpenError(), platform::OpenError::Busy);
    holder.reset();
    // Once the other program lets go, the same port connects.
    EXPECT_EQ(PhoneConnect(sim.path().c_str()), kConnected);
}

TEST_F(ConnectTest, PathsThatAreNoTerminalDoNotOpen) {
    TempDir dir;
    std::string file = (dir.path() / "plain-file").string();
    std::ofstream(file) << "not a port";
    // Neither a missing path nor a plain file opens, and each failure leaves no port behind.
    for (const std::string& path : {(dir.path() / "missing").string(), file}) {
        EXPECT_EQ(PhoneConnect(path.c_str()), kPortNotOpened) << path;
        EXPECT_FALSE(Link().port);
    }
}

}  // namespace
