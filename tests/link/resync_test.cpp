// After an exchange that did not get its whole reply, the next one first waits for the line to
// fall quiet and drops what still arrives, so a late reply never answers a later request.
#include <gtest/gtest.h>

#include "link/frame.h"
#include "link/operations.h"
#include "link_fixture.h"

namespace {

Bytes Ping() {
    return {0x83, 0x00, 0x11, 0x70, 0x00, 0x0E, 0xFF, 0x7D, 0xDF,
            0x00, 0xA1, 0x00, 0x00, 0x00, 0x08, 0x00, 0x7E};
}

using Resync = LinkFixture;

TEST_F(Resync, OnlyAnIncompleteReplyMakesTheNextExchangeWaitOutTheLine) {
    const Bytes whole = Reply(0xA0, {0x01, 0x02, 0x7E});
    struct Case {
        const char* what;
        Bytes firstReply;  // what of the first reply arrives in time
        ReplyStatus status;
        int waits;  // waits for quiet before the second exchange
    } cases[] = {
        {"no reply", {}, ReplyStatus::NoReply, 1},
        {"reply cut in its header", {0xA0, 0x00}, ReplyStatus::Short, 1},
        {"reply cut in its body", {0xA0, 0x00, 0x06, 0x01}, ReplyStatus::Short, 1},
        {"whole reply", whole, ReplyStatus::Complete, 0},
    };
    for (const Case& c : cases) {
        port->input.clear();
        port->quietWaits = 0;
        Link().stale = false;
        uint8_t reply[kReplySize];
        Bytes packet = Ping();
        port->QueueInput(c.firstReply);
        ExchangeResult first = Exchange(Link(), packet.data(), static_cast<unsigned>(packet.size()),
                                        reply, sizeof reply, 1);
        EXPECT_EQ(first.status, c.status) << c.what;

        // The rest of the first reply turns up late; the second exchange's own reply follows.
        port->lateInput = Reply(0xA0, {0x55, 0x55, 0x55, 0x7E});
        port->QueueInput(Reply(0xA0, {0x0A, 0x0B, 0x7E}));
        int r = Exchange(Link(), packet.data(), static_cast<unsigned>(packet.size()), reply,
                         sizeof reply, 1)
                    .length;
        EXPECT_EQ(port->quietWaits, c.waits) << c.what;
        if (c.waits == 0) continue;  // the late bytes were a reply nobody waited out
        ASSERT_EQ(r, 3) << c.what;
        EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x0A, 0x0B, 0x7E})) << c.what;
        EXPECT_FALSE(Link().stale) << c.what;
    }
}

TEST(SplitListing, OnlyAWholeListingKeepsItsLastPiece) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* text;
        bool whole;
        Names names;
    } cases[] = {
        {"Beep.wav:Chime.wav", true, {"Beep.wav", "Chime.wav"}},
        {"Beep.wav:Chi", false, {"Beep.wav"}},
        {"Beep.wav:", false, {"Beep.wav"}},
        {"Beep", false, {}},
        {"", true, {}},
        {"::a::b:", true, {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitListing(c.text, c.whole), c.names) << c.text;
}

}  // namespace
