// PhoneLink objects against zorvak-phonesim: the operations with their typed results, several
// links at once, and a phone that answers late, stalls or stops answering.

#include "link/phone_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "link/connection.h"
#include "link/default_link_functions.h"
#include "link/frame.h"
#include "link/names.h"
#include "platform/named_mutex.h"
#include "sim_fixture.h"
#include "sim_process.h"
#include "test_data.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Requests a connect sends: AT+CGSN, AT*EOBEX and five opening packets.
constexpr int kConnectRequests = 7;
constexpr int kShortTimeoutMs = 1000;

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

enum class Op { List, Get, Put, Delete };

class PhoneLinkTest : public ::testing::Test {
  protected:
    // Starts the simulator and connects link to it; the test then holds the link lock, so no
    // keep-alive ping falls between the requests it counts.
    void StartAndConnect(const std::vector<std::string>& args, int timeoutMs = 4000) {
        ASSERT_TRUE(sim.Start(args));
        link.SetTimeout(timeoutMs);
        held = std::make_unique<platform::NamedLock>(link.LinkLock());
        ConnectResult connected = link.Connect(sim.path());
        ASSERT_EQ(connected.code, kConnected);
    }
    void TearDown() override {
        held.reset();
        link.Disconnect();
    }
    size_t RequestsLogged() const { return sim.Requests().size(); }

    LinkResult Run(Op op) {
        switch (op) {
            case Op::List:
                return link.List("Audios").result;
            case Op::Get:
                return link.Get("Images", "Beach.jpg").result;
            case Op::Put:
                return link.Put("Audios", "Late.bin", HeavyInEscapes(3000, 1));
            case Op::Delete:
                return link.Delete("Audios", "Chime.wav");
        }
        return LinkResult::Ok;
    }

    SimProcess sim;
    PhoneLink link;
    std::unique_ptr<platform::NamedLock> held;
};

TEST_F(PhoneLinkTest, ListsGetsPutsAndDeletesWithTypedResults) {
    StartAndConnect({});
    EXPECT_EQ(link.Imei(), "352099001761481");
    FolderListing audios = link.List("Audios");
    EXPECT_EQ(audios.result, LinkResult::Ok);
    EXPECT_TRUE(Has(audios.names, "Beep.wav"));

    Bytes data = HeavyInEscapes(20000, 7);
    EXPECT_EQ(link.Put("Audios", "Heavy.bin", data), LinkResult::Ok);
    EXPECT_TRUE(Has(link.List("Audios").names, "Heavy.bin"));
    FileDownload got = link.Get("Audios", "Heavy.bin");
    EXPECT_EQ(got.result, LinkResult::Ok);
    EXPECT_TRUE(got.bytes == data);

    EXPECT_EQ(link.Delete("Audios", "Heavy.bin"), LinkResult::Ok);
    EXPECT_FALSE(Has(link.List("Audios").names, "Heavy.bin"));
    FileDownload gone = link.Get("Audios", "Heavy.bin");
    EXPECT_EQ(gone.result, LinkResult::NotFound);
    EXPECT_TRUE(gone.bytes.empty());
    EXPECT_EQ(link.Ping(), LinkResult::Ok);
}

TEST_F(PhoneLinkTest, TwoLinksInOneProcessKeepTheirOwnPhones) {
    StartAndConnect({"--imei", "111111111111111"});
    SimProcess otherSim;
    ASSERT_TRUE(otherSim.Start({"--imei", "222222222222222", "--pictures", "3"}));
    PhoneLink other;
    ASSERT_EQ(other.Connect(otherSim.path()).code, kConnected);
    EXPECT_EQ(link.Imei(), "111111111111111");
    EXPECT_EQ(other.Imei(), "222222222222222");
    EXPECT_FALSE(Has(link.List("Images").names, "Picture 003.jpg"));
    EXPECT_TRUE(Has(other.List("Images").names, "Picture 003.jpg"));
    other.Disconnect();
    EXPECT_FALSE(other.IsOpen());
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.Ping(), LinkResult::Ok);
}

TEST_F(PhoneLinkTest, OperationsWithoutAPortSayNotConnected) {
    EXPECT_EQ(link.List("Audios").result, LinkResult::NotConnected);
    EXPECT_EQ(link.Get("Audios", "Beep.wav").result, LinkResult::NotConnected);
    EXPECT_EQ(link.Put("Audios", "x", Bytes{1}), LinkResult::NotConnected);
    EXPECT_EQ(link.Delete("Audios", "x"), LinkResult::NotConnected);
    EXPECT_EQ(link.Ping(), LinkResult::NotConnected);
}

// ---- a late reply never answers a later request ----

struct LateCase {
    const char* name;
    Op late;  // the operation whose request is answered late
};

class LateReplyTest : public PhoneLinkTest, public ::testing::WithParamInterface<LateCase> {};

// The phone answers one request half a time-out too late. That operation fails with
// NoReply; every later one in the same connection gets its own answer.
TEST_P(LateReplyTest, EveryLaterOperationGetsItsOwnAnswer) {
    std::string late =
        std::to_string(kConnectRequests + 1) + ":" + std::to_string(kShortTimeoutMs * 3 / 2);
    StartAndConnect({"--late-reply", late}, kShortTimeoutMs);
    EXPECT_EQ(Run(GetParam().late), LinkResult::NoReply);

    FolderListing images = link.List("Images");
    EXPECT_EQ(images.result, LinkResult::Ok);
    EXPECT_TRUE(Has(images.names, "Beach.jpg"));
    EXPECT_FALSE(Has(images.names, "Beep.wav"));

    Bytes data = HeavyInEscapes(9000, 2);
    EXPECT_EQ(link.Put("Videos", "After.bin", data), LinkResult::Ok);
    FileDownload got = link.Get("Videos", "After.bin");
    EXPECT_EQ(got.result, LinkResult::Ok);
    EXPECT_TRUE(got.bytes == data);
    EXPECT_EQ(link.Delete("Videos", "After.bin"), LinkResult::Ok);
    EXPECT_EQ(link.Get("Videos", "After.bin").result, LinkResult::NotFound);

    FolderListing audios = link.List("Audios");
    EXPECT_EQ(audios.result, LinkResult::Ok);
    EXPECT_TRUE(Has(audios.names, "Doorbell.mid"));
    // The phone may only remark that the failed upload was given up.
    for (const std::string& complaint : sim.Complaints()) {
        EXPECT_NE(complaint.find("abandoned"), std::string::npos) << complaint;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, LateReplyTest,
                         ::testing::Values(LateCase{"List", Op::List}, LateCase{"Get", Op::Get},
                                           LateCase{"Put", Op::Put},
                                           LateCase{"Delete", Op::Delete}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- fail fast ----

struct SilentCase {
    const char* name;
    Op op;
    int answered;  // requests after the connect that are still answered
};

class StopsAnsweringTest : public PhoneLinkTest,
                           public ::testing::WithParamInterface<SilentCase> {};

// Once an exchange went unanswered, the operation ends: the request that got no answer is the
// last one the phone sees.
TEST_P(StopsAnsweringTest, OperationEndsAtTheFirstUnansweredRequest) {
    const SilentCase& c = GetParam();
    int answered = kConnectRequests + c.answered;
    StartAndConnect({"--silent-after", std::to_string(answered)}, kShortTimeoutMs);
    EXPECT_EQ(Run(c.op), LinkResult::NoReply);
    EXPECT_EQ(RequestsLogged(), static_cast<size_t>(answered + 1));
}

INSTANTIATE_TEST_SUITE_P(Operations, StopsAnsweringTest,
                         ::testing::Values(SilentCase{"ListAtOnce", Op::List, 0},
                                           SilentCase{"GetAtOnce", Op::Get, 0},
                                           SilentCase{"GetMidway", Op::Get, 2},
                                           SilentCase{"PutAtOnce", Op::Put, 0},
                                           SilentCase{"PutMidway", Op::Put, 2},
                                           SilentCase{"DeleteAtOnce", Op::Delete, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A phone that stops answering while the link is idle is noticed by the keep-alive, and told
// once however many pings go unanswered after it.
TEST(KeepAliveStop, APhoneGoneQuietIsToldOnce) {
    SimProcess sim;
    ASSERT_TRUE(sim.Start({"--silent-after", std::to_string(kConnectRequests + 1)}));
    PhoneLink link;
    link.SetTimeout(kShortTimeoutMs);
    std::mutex guard;
    std::condition_variable told;
    int times = 0;
    link.SetStopHandler([&] {
        std::lock_guard<std::mutex> lock(guard);
        ++times;
        told.notify_all();
    });
    ASSERT_EQ(link.Connect(sim.path()).code, kConnected);
    {
        std::unique_lock<std::mutex> lock(guard);
        // The first ping is answered, the second (3 s later) is not.
        ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(20), [&] { return times > 0; }));
    }
    // Two more unanswered pings come and go (sequence 8 was answered, 9 was not); nobody is
    // told again.
    ASSERT_TRUE(sim.WaitForRequest(wire::Ping(11)));
    link.SetStopHandler({});
    link.Disconnect();
    EXPECT_EQ(times, 1);
}

struct ConnectCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    bool answered;
    size_t requests;  // requests the phone saw
};

class ConnectFailureTest : public ::testing::TestWithParam<ConnectCase> {};

// A phone silent after AT*EOBEX fails the connect at the first opening packet; one that
// refuses OBEX mode says so, and the caller can tell the two apart.
TEST_P(ConnectFailureTest, FailsAtTheFirstUnansweredStep) {
    const ConnectCase& c = GetParam();
    SimProcess sim;
    ASSERT_TRUE(sim.Start(c.args));
    PhoneLink link;
    link.SetTimeout(kShortTimeoutMs);
    ConnectResult result = link.Connect(sim.path());
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.answered, c.answered);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(sim.Requests().size(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, ConnectFailureTest,
    ::testing::Values(ConnectCase{"SilentAfterEobex", {"--silent-after", "2"}, kNoObex, false, 3},
                      ConnectCase{
                          "SilentAfterTwoOpenings", {"--silent-after", "4"}, kNoObex, false, 5},
                      ConnectCase{"SilentAfterCgsn", {"--silent-after", "1"}, kNoObex, false, 2},
                      ConnectCase{"RefusesObex", {"--obex-error"}, kNoObex, true, 2},
                      ConnectCase{"Silent", {"--silent"}, kNoImei, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- whole folders, names, empty files ----

class FolderSizeTest : public PhoneLinkTest, public ::testing::WithParamInterface<int> {};

TEST_P(FolderSizeTest, EveryNameArrivesWhole) {
    const int pictures = GetParam();
    StartAndConnect({"--pictures", std::to_string(pictures)});
    FolderListing images = link.List("Images");
    EXPECT_EQ(images.result, LinkResult::Ok);
    for (int i = 1; i <= pictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Picture %03d.jpg", i);
        ASSERT_TRUE(Has(images.names, name)) << name;
    }
    EXPECT_EQ(images.names.size(), static_cast<size_t>(pictures) + 8);  // and the 8 samples
    EXPECT_EQ(link.Get("Images", "Picture " + std::to_string(pictures) + ".jpg").result,
              LinkResult::Ok);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FolderSizeTest, ::testing::Values(1500, 5000));

// A name is whole when it is one of the sample's or a picture's name in full.
bool WholePictureName(const std::string& name) {
    const char* samples[] = {"Beach.jpg",  "Blossom.jpg", "Desert.jpg", "Lagoon.jpg",
                             "Meadow.jpg", "Night.jpg",   "Snow.jpg",   "Sunset.jpg"};
    for (const char* sample : samples) {
        if (name == sample) return true;
    }
    int number = 0;
    char again[32];
    if (std::sscanf(name.c_str(), "Picture %d", &number) != 1) return false;
    std::snprintf(again, sizeof again, "Picture %03d.jpg", number);
    return name == again;
}

class BrokenListingTest : public PhoneLinkTest, public ::testing::WithParamInterface<int> {};

// The phone stops answering part-way through a long listing: the names kept are whole ones.
TEST_P(BrokenListingTest, ShowsOnlyWholeNames) {
    int answered = GetParam();
    StartAndConnect(
        {"--pictures", "1500", "--silent-after", std::to_string(kConnectRequests + answered)},
        kShortTimeoutMs);
    FolderListing images = link.List("Images");
    EXPECT_EQ(images.result, LinkResult::NoReply);
    EXPECT_FALSE(images.names.empty());
    for (const std::string& name : images.names) EXPECT_TRUE(WholePictureName(name)) << name;
}

// Requests answered: the list request, then continuations and page requests.
INSTANTIATE_TEST_SUITE_P(Requests, BrokenListingTest, ::testing::Values(1, 2, 3, 4, 7));

TEST_F(PhoneLinkTest, AccentedNamesKeepTheirCharactersBothWays) {
    StartAndConnect({});
    Bytes data = HeavyInEscapes(1500, 3);
    for (std::string utf8 : {"Müll.mid", "Café Ñandú.wav", "àéîõü ÿ.bin"}) {
        std::optional<std::string> phoneName = PhoneNameFromUtf8(utf8);
        ASSERT_TRUE(phoneName) << utf8;
        EXPECT_EQ(link.Put("Audios", *phoneName, data), LinkResult::Ok) << utf8;
        std::vector<std::string> shown;
        for (const std::string& name : link.List("Audios").names) {
            shown.push_back(Utf8FromPhoneName(name));
        }
        EXPECT_TRUE(Has(shown, utf8)) << utf8;
        FileDownload got = link.Get("Audios", *phoneName);
        EXPECT_EQ(got.result, LinkResult::Ok) << utf8;
        EXPECT_TRUE(got.bytes == data) << utf8;
    }
}

TEST_F(PhoneLinkTest, WhatThePhoneCannotTakeIsRefusedUnsent) {
    StartAndConnect({});
    size_t before = RequestsLogged();
    EXPECT_EQ(link.Put("Audios", "Empty.txt", Bytes{}), LinkResult::EmptyFile);
    EXPECT_EQ(link.Put("Audios", std::string(255, 'n'), Bytes{1}), LinkResult::BadName);
    EXPECT_EQ(link.Put("Audios", "a:b", Bytes{1}), LinkResult::BadName);
    EXPECT_EQ(link.Get("Audios", std::string(230, 'n')).result, LinkResult::BadName);
    EXPECT_EQ(link.Delete("Audios", std::string(255, 'n')), LinkResult::BadName);
    EXPECT_EQ(RequestsLogged(), before);
    EXPECT_FALSE(Has(link.List("Audios").names, "Empty.txt"));
}

// ---- download replies ----

// The first reply's frame bytes hold the request's sequence byte, escaped for three values
// in 256: every sequence value is gone through, and every download comes back whole.
TEST_F(PhoneLinkTest, EscapedSequenceBytesInFirstRepliesAreFollowed) {
    StartAndConnect({"--echo-sequence"});
    Bytes data = HeavyInEscapes(700, 4);
    ASSERT_EQ(link.Put("Audios", "Small.bin", data), LinkResult::Ok);
    for (int i = 0; i < 260; ++i) {
        FileDownload got = link.Get("Audios", "Small.bin");
        ASSERT_EQ(got.result, LinkResult::Ok) << i;
        ASSERT_TRUE(got.bytes == data) << i;
    }
}

// An escape pair cut between two replies is joined, in continuations and acknowledgements.
TEST_F(PhoneLinkTest, EscapePairsSplitAcrossRepliesAreJoined) {
    StartAndConnect({"--split-escapes"});
    for (size_t size : {1200u, 60000u}) {
        Bytes data = HeavyInEscapes(size, static_cast<unsigned>(size));
        ASSERT_EQ(link.Put("Audios", "Split.bin", data), LinkResult::Ok);
        FileDownload got = link.Get("Audios", "Split.bin");
        EXPECT_EQ(got.result, LinkResult::Ok) << size;
        EXPECT_TRUE(got.bytes == data) << size;
    }
    EXPECT_TRUE(sim.Complaints().empty());
}

// ---- busy ----

TEST(BusyDeadline, APhoneBusyForEverEndsStillBusy) {
    SimProcess sim;
    ASSERT_TRUE(sim.Start({"--busy", "100000000"}));
    PhoneLink& link = DefaultLink();
    ASSERT_EQ(link.Connect(sim.path()).code, kConnected);
    int saved = Link().busyDeadlineMs;
    Link().busyDeadlineMs = 300;
    EXPECT_EQ(link.List("Audios").result, LinkResult::StillBusy);
    EXPECT_EQ(link.Get("Audios", "Beep.wav").result, LinkResult::StillBusy);
    EXPECT_EQ(link.Delete("Audios", "Beep.wav"), LinkResult::StillBusy);
    EXPECT_EQ(link.Ping(), LinkResult::Ok);
    Link().busyDeadlineMs = saved;
    link.Disconnect();
}

}  // namespace
