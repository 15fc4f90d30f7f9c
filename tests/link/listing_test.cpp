/*
 * Drives the folder listing and the file delete through the fixture's in-memory port. Each test
 * queues the phone's replies with Answer or QueueInput, runs the operation, then checks the
 * returned text or result against the bytes the link wrote. A listing takes a first reply, then
 * continuations while a body's next-to-last byte is nonzero, then page requests whose replies add
 * names from their first ':' on. ListRequest and PingPacket rebuild the expected packets, and Body
 * lays out reply bodies whose text starts at a fixed index. Link() state is shared between tests,
 * so a limit changed in one test is put back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/file_service.h"
#include "link/frame.h"
#include "link/operations.h"
#include "link_fixture.h"

namespace {

// RecordProgress takes no context, so the percents it is given go to this namespace-level vector,
// which a test clears before it installs the callback.
std::vector<int> progressSeen;
void RecordProgress(int percent) {
    progressSeen.push_back(percent);
}

// The packet the link writes to ask for the next part of a long reply; it has no sequence byte, so
// it is the same every time.
const Bytes kContinuation{0x83, 0x00, 0x08, 0x70, 0x00, 0x05, 0xFF, 0x7E};

// Index 11 holds the sequence and index 16 the page position, which is 0 for the first request.
// The lengths 0x1D and 0x1A fit only a six-byte folder field: 21 fixed bytes + 6 + the zero + 0x7E
// = 29, and the inner length is 3 less.
Bytes ListRequest(const Bytes& folderField, uint8_t sequence) {
    Bytes packet{0x83,     0x00, 0x1D, 0x70, 0x00, 0x1A, 0xFF, 0x7D, 0xDF, 0x20, 0x83,
                 sequence, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x07};
    packet.insert(packet.end(), folderField.begin(), folderField.end());
    packet.push_back(0x00);
    packet.push_back(0x7E);
    return packet;
}

// The ping also keeps the sequence at index 11, so a ping between two requests moves the next
// request's number on by two.
Bytes PingPacket(uint8_t sequence) {
    return {0x83, 0x00, 0x11,     0x70, 0x00, 0x0E, 0xFF, 0x7D, 0xDF,
            0x00, 0xA1, sequence, 0x00, 0x00, 0x08, 0x00, 0x7E};
}

// Bytes run first + i % 26, so none is zero and none ends the text early; from 'a', the 27th byte
// is 'a' again.
Bytes Text(size_t count, char first = 'a') {
    Bytes text(count);
    for (size_t i = 0; i < count; ++i) text[i] = static_cast<uint8_t>(first + i % 26);
    return text;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A first or page reply body: lead filler bytes, then the text, then the frame end.
Bytes Body(size_t lead, const Bytes& text) {
    // The lead is the index where the text starts: 22 in a first reply, 4 in a continuation, 25 in
    // a page reply. A first body of 22 + 937 + 1 = 960 bytes is the size that makes the link ask
    // for more.
    return Concat({Bytes(lead, 0x11), text, {0x7E}});
}

class Listing : public LinkFixture {
  protected:
    // 0xA0 is the reply code that the Delete cases count as success.
    void Answer(const Bytes& body) { port->QueueInput(Reply(0xA0, body)); }
    // The default "Audios" fills the six-byte folder field without padding.
    std::string Listed(const char* folder = "Audios") { return PhoneListFolder(folder); }

    // Replies for a listing that runs through `pages` full pages, each page reply 960 bytes
    // long and each followed by one continuation that ends its text.
    void QueueFullPages(int pages) {
        Answer(Body(22, Text(937)));
        for (int k = 1; k <= pages; ++k) {
            // 'z' followed by a zero as the next-to-last byte ends the run of continuations, so
            // the link sends a page request.
            Answer(Body(4, Bytes{'z', 0}));
            Answer(Body(25, Concat({{':'}, Text(933, 'b')})));  // 25 + 934 + 1 = 960
        }
    }
};

// Shorter folder names are padded with zeros and longer ones are cut to six bytes.
TEST_F(Listing, FolderFieldHoldsAtMostSixCharacters) {
    struct Case {
        const char* folder;
        Bytes field;
    } cases[] = {
        {"Java", {'J', 'a', 'v', 'a', 0, 0}},
        {"Audios", {'A', 'u', 'd', 'i', 'o', 's'}},
        {"Ringing", {'R', 'i', 'n', 'g', 'i', 'n'}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so each packet is compared on its own and again carries sequence
        // 1.
        port->written.clear();
        Link().sequence = 1;
        // A short first reply ends each listing after its one request.
        Answer(Body(22, Concat({Text(3), {0}})));
        PhoneListFolder(c.folder);
        EXPECT_EQ(port->written, ListRequest(c.field, 0x01)) << c.folder;
    }
}

TEST_F(Listing, FirstReplyOf959BytesIsTheWholeListing) {
    Bytes text = Concat({Text(935), {0}});  // body[22] to body[957]
    Answer(Body(22, text));
    ASSERT_EQ(Reply(0xA0, Body(22, text)).size(), 959u + 3);
    EXPECT_EQ(Listed(), std::string(text.begin(), text.end() - 1));
    // 959 is one byte under the full size, so no continuation is asked for and only one write goes
    // out.
    EXPECT_EQ(port->writes.size(), 1u);
}

TEST_F(Listing, TextStartsOneLaterWhenBody22IsZero) {
    // The zero at index 22 is skipped instead of ending an empty listing; the second zero ends the
    // text.
    Answer(Body(22, Concat({{0}, Text(5), {0}})));
    EXPECT_EQ(Listed(), "abcde");
}

TEST_F(Listing, LongFirstReplyIsFollowedByContinuationsThenThePage) {
    Bytes first = Text(937, 'a');                // r = 22 + 937 + 1 = 960: more follows
    Bytes more = Text(500, 'k');                 // next-to-last byte not 0: another continuation
    Bytes last = Concat({Text(300, 'p'), {0}});  // next-to-last 0: not copied, a page follows
    Answer(Body(22, first));
    Answer(Body(4, more));
    Answer(Body(4, last));
    Answer(Body(25, Concat({{'x', 'y'}, {':'}, Text(7, 'q'), {0}})));  // the page's names

    // "Java" is padded to Java, 0, 0 in the page request.
    std::string listing = Listed("Java");
    Bytes expected = Concat({first, more, Text(300, 'p'), {':'}, Text(7, 'q')});
    EXPECT_EQ(listing, std::string(expected.begin(), expected.end()));
    ASSERT_EQ(port->writes.size(), 4u);
    EXPECT_EQ(port->writes[1], kContinuation);
    EXPECT_EQ(port->writes[2], kContinuation);
    // Continuations carry no sequence, so the page request takes 2 right after the list request's
    // 1.
    Bytes page = ListRequest({'J', 'a', 'v', 'a', 0, 0}, 0x02);
    page[16] = 0x3F;  // position 63
    EXPECT_EQ(port->writes[3], page);
}

TEST_F(Listing, PagePositionsAreEscapedLikeAnyFrameByte) {
    // Positions step by 64 from 63, low byte first: 63, 127, 191, 255, then 319 as 0x3F 0x01. The
    // fourth page's 0xFF goes out as 0x7D 0xDF, so that frame is 30 bytes instead of 29, and both
    // length fields count the extra byte.
    QueueFullPages(4);
    Answer(Body(4, Bytes{'z', 0}));
    Answer(Body(21, Bytes{0}));  // the fifth page: 24 bytes, no names
    Listed();

    // list, then (continuation, page) five times
    ASSERT_EQ(port->writes.size(), 11u);
    struct Case {
        size_t write;
        Bytes position;
    } cases[] = {
        {2, {0x3F, 0x00}},       {4, {0x7F, 0x00}},  {6, {0xBF, 0x00}},
        {8, {0x7D, 0xDF, 0x00}}, {10, {0x3F, 0x01}},
    };
    for (const Case& c : cases) {
        const Bytes& page = port->writes[c.write];
        size_t length = 27 + c.position.size();
        ASSERT_EQ(page.size(), length);
        EXPECT_EQ(page[1] * 256 + page[2], static_cast<int>(length));
        EXPECT_EQ(page[4] * 256 + page[5], static_cast<int>(length - 3));
        // Bytes 14 and 15 stay fixed; the position starts at 16 whatever its width, and the folder
        // field follows it.
        EXPECT_EQ(Bytes(page.begin() + 14, page.begin() + 16), (Bytes{0x14, 0x00}));
        EXPECT_EQ(Bytes(page.begin() + 16, page.begin() + 16 + c.position.size()), c.position);
        EXPECT_EQ(Bytes(page.end() - 11, page.end()),
                  (Bytes{0x3F, 0x00, 0x07, 'A', 'u', 'd', 'i', 'o', 's', 0x00, 0x7E}));
    }
}

TEST_F(Listing, PageReplyOf24BytesEndsTheListing) {
    Answer(Body(22, Text(937)));
    Answer(Body(4, Concat({Text(3, 'x'), {0}})));
    Answer(Body(21, Text(2)));  // 24 bytes: whatever it holds, no names
    std::string listing = Listed();
    Bytes expected = Concat({Text(937), Text(3, 'x')});
    EXPECT_EQ(listing, std::string(expected.begin(), expected.end()));
    // List, continuation, page: the 24-byte page reply adds nothing and prompts no further
    // request.
    EXPECT_EQ(port->writes.size(), 3u);
}

TEST_F(Listing, ReportsFiftyThenHundredEvenWhenNothingIsFound) {
    SetProgressCallback(RecordProgress);
    progressSeen.clear();
    Answer(Body(22, Bytes{0}));
    // Both percents arrive whether the folder is empty or the request never goes out.
    EXPECT_EQ(Listed(), "");
    EXPECT_EQ(progressSeen, (std::vector<int>{50, 100}));

    progressSeen.clear();
    Link().port.reset();  // no port: the request is not even written
    EXPECT_EQ(Listed(), "");
    EXPECT_EQ(progressSeen, (std::vector<int>{50, 100}));
}

TEST_F(Listing, EveryListingOverwritesTheSameBuffer) {
    Answer(Body(22, Concat({Text(10), {0}})));
    Answer(Body(22, Concat({Text(3, 'x'), {0}})));
    // Both calls return one buffer, so the first result now reads "xyz"; a caller must copy it
    // before listing again.
    char* first = PhoneListFolder("Audios");
    char* second = PhoneListFolder("Images");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "xyz");
}

TEST_F(Listing, BusyPhoneIsPingedAndAskedAgain) {
    // A five-byte body counts as busy; the ping gets a one-byte reply before the request is sent
    // again.
    Answer({1, 2, 3, 4, 0x7E});  // busy
    Answer({0x00});              // the ping's answer
    Answer(Body(22, Concat({Text(4), {0}})));
    EXPECT_EQ(Listed(), "abcd");
    ASSERT_EQ(port->writes.size(), 3u);
    Bytes field{'A', 'u', 'd', 'i', 'o', 's'};
    EXPECT_EQ(port->writes[0], ListRequest(field, 0x01));
    EXPECT_EQ(port->writes[1], PingPacket(0x02));
    // Each write takes the next sequence: list 1, ping 2, list again 3.
    EXPECT_EQ(port->writes[2], ListRequest(field, 0x03));
}

// A phone that answers every continuation with one byte is asked no more once the listing has
// taken the exchanges that a listing of the bound's size, in full replies, could need.
TEST_F(Listing, TricklingContinuationsEndCutWithinTheExchangeBudget) {
    Link().listingLimit = 30000;
    // With the 30000 bound this is 31 + 1024 + 1 = 1056 exchanges.
    const size_t budget = 30000 / 955 + 1024 + 1;  // full replies, and one short one a page
    // Every continuation is answered with a single 'x' and a nonzero next-to-last byte, so the
    // text grows by one byte per exchange and only the budget stops it.
    port->responder = [this](const Bytes& packet, platform::MemoryPort&) {
        if (packet == kContinuation) Answer(Body(4, {'x'}));
    };
    Answer(Body(22, Text(937)));
    ListingText listing = ReadFolderListing(Link(), "Audios");
    // SetUp resets the port, sequence and callback but not the limit, so the default is put back
    // before the checks.
    Link().listingLimit = LinkState{}.listingLimit;
    EXPECT_EQ(listing.result, LinkResult::Cut);
    EXPECT_FALSE(listing.lastNameWhole);
    EXPECT_GE(port->writes.size(), budget);
    EXPECT_LE(port->writes.size(), 1 + budget);
}

// The text grows with the listing; at the link's bound the listing is cut and ended, and the
// phone is asked no more instead of being drained for ever.
TEST_F(Listing, LongListingGrowsToItsBoundAndIsThenCut) {
    Answer(Body(22, Text(937)));
    // 937 + 29 × 995 = 29792, so the bound falls 208 bytes into the 30th continuation, and the
    // queued replies after it are never asked for.
    for (int i = 0; i < 40; ++i) Answer(Body(4, Text(995, 'c')));  // never ends by itself
    Link().listingLimit = 30000;
    std::string listing = Listed();
    Link().listingLimit = LinkState{}.listingLimit;
    EXPECT_EQ(listing.size(), 30000u);
    Bytes first = Text(937);
    EXPECT_EQ(listing.substr(0, 937), std::string(first.begin(), first.end()));
    Bytes piece = Text(995, 'c');
    EXPECT_EQ(listing.substr(937, 995), std::string(piece.begin(), piece.end()));
    EXPECT_LT(port->writes.size(), 40u);
}

// Each case ends the listing early; what arrived before stays, and the text is ended.
TEST_F(Listing, ShortOrFailedRepliesEndTheListingWithWhatArrived) {
    const Bytes first = Text(937);
    const std::string firstText(first.begin(), first.end());
    struct Case {
        const char* what;
        std::vector<Bytes> bodies;  // after the 960-byte first reply
        std::string listing;
    } cases[] = {
        {"no continuation reply", {}, firstText},
        {"continuation of 5 bytes", {{1, 2, 3, 4, 0x7E}}, firstText},
        {"continuation of 1 byte", {{0x7E}}, firstText},
        {"no page reply", {Body(4, {'z', 0})}, firstText + "z"},
        {"page reply of 25 bytes", {Body(4, {'z', 0}), Body(24, {})}, firstText + "z"},
        {"page without ':'", {Body(4, {'z', 0}), Body(25, {'n', 'o', 0})}, firstText + "z"},
        {"':' before index 25 only",
         {Body(4, {'z', 0}), Concat({Bytes(24, ':'), {'n', 0, 0x7E}})},
         firstText + "z"},
    };
    // A page must hold a ':' at index 25 or later for names to follow. The continuation's 'z'
    // stays when the page fails, and a continuation of 5 bytes or fewer adds nothing.
    for (const Case& c : cases) {
        // Replies left over from the previous case would otherwise answer this case's requests.
        port->input.clear();
        Answer(Body(22, first));
        for (const Bytes& body : c.bodies) Answer(body);
        EXPECT_EQ(Listed(), c.listing) << c.what;
    }
}

TEST_F(Listing, UnwrittenContinuationEndsTheListingWithWhatArrived) {
    Answer(Body(22, Text(937)));
    Answer(Body(4, Bytes{'z', 0}));
    // 29 bytes is exactly the list request, so the continuation cannot be written. The result is
    // BrokenOff and the first reply's text stays.
    port->acceptLimit = 29;  // the list request goes out, the continuation does not
    ListingText read = ReadFolderListing(Link(), "Audios");
    std::string listing = read.text;
    Bytes first = Text(937);
    EXPECT_EQ(listing, std::string(first.begin(), first.end()));
    EXPECT_EQ(read.result, LinkResult::BrokenOff);
}

TEST_F(Listing, FirstRepliesTooShortForTheTextGiveAnEmptyListing) {
    // Bodies of up to 23 bytes hold no text, even without a zero; a bare header gives the same
    // empty result.
    for (size_t r : {1u, 5u, 20u, 22u, 23u}) {
        port->input.clear();
        Answer(Bytes(r, 0x41));
        EXPECT_EQ(Listed(), "") << r;
    }
    port->input.clear();
    port->QueueInput({0xA0, 0x00, 0x03});  // a bare reply
    EXPECT_EQ(Listed(), "");
}

using Delete = Listing;

// Each name is preceded by a length byte that counts its trailing zero: "Java" is 5 and
// "contentInfo" is 12. The 0x1B at index 14 is 4 + 11 + 12.
TEST_F(Delete, RequestCarriesBothNamesAndItsLengths) {
    port->QueueInput({0xA0, 0x00, 0x03});
    EXPECT_EQ(PhoneDeleteFile("Java", "contentInfo"), 1);
    Bytes expected =
        Concat({{0x83, 0x00, 0x24, 0x70, 0x00, 0x21, 0xFF, 0x7D, 0xDF, 0x20, 0x89, 0x01,
                 0x00, 0x00, 0x1B, 0x00, 0x05, 'J',  'a',  'v',  'a',  0x00, 0x0C},
                {'c', 'o', 'n', 't', 'e', 'n', 't', 'I', 'n', 'f', 'o', 0x00, 0x7E}});
    EXPECT_EQ(port->written, expected);
}

TEST_F(Delete, FrameLengthOf0x7DIsEscaped) {
    port->QueueInput({0xA0, 0x00, 0x03});
    std::string file(109, 'f');  // 4 + 109 + 12 = 0x7D
    PhoneDeleteFile("Java", file.c_str());
    const Bytes& sent = port->written;
    ASSERT_EQ(sent.size(), 4u + 109 + 21 + 1);
    EXPECT_EQ(sent[1] * 256 + sent[2], 135);
    EXPECT_EQ(sent[4] * 256 + sent[5], 132);
    // At index 14 the length 0x7D goes out as 0x7D 0x5D, so the frame is 135 bytes and both length
    // fields count the extra byte.
    EXPECT_EQ(Bytes(sent.begin() + 14, sent.begin() + 18), (Bytes{0x7D, 0x5D, 0x00, 0x05}));
}

// A reply with a body is judged by its body's first byte, even under code 0x90, and a bare reply
// by its code. Silence or a cut reply gives 0.
TEST_F(Delete, ConfirmedOnlyBySuccessCode) {
    struct Case {
        const char* what;
        Bytes input;
        int result;
    } cases[] = {
        {"bare success", {0xA0, 0x00, 0x03}, 1},
        {"body starting 0xA0", Reply(0x90, {0xA0, 0x01, 0x7E}), 1},
        {"bare error", {0xC4, 0x00, 0x03}, 0},
        {"body starting otherwise", Reply(0xA0, {0x10, 0x01, 0x7E}), 0},
        {"silence", {}, 0},
        {"reply broken off after its code", {0xA0}, 0},
        {"reply broken off in its body", {0xA0, 0x00, 0x09, 0xA0}, 0},
    };
    for (const Case& c : cases) {
        port->input.clear();
        port->QueueInput(c.input);
        EXPECT_EQ(PhoneDeleteFile("Audios", "a.mid"), c.result) << c.what;
    }
}

TEST_F(Delete, BusyPhoneIsPingedAndAskedAgain) {
    Answer({1, 2, 3, 4, 0x7E});
    Answer({0x00});
    port->QueueInput({0xA0, 0x00, 0x03});
    EXPECT_EQ(PhoneDeleteFile("Audios", "a.mid"), 1);
    ASSERT_EQ(port->writes.size(), 3u);
    EXPECT_EQ(port->writes[1], PingPacket(0x02));
    Bytes again = port->writes[0];
    // The retry is the first request with its sequence moved from 1 to 3, because the ping took 2.
    again[11] = 0x03;
    EXPECT_EQ(port->writes[2], again);
}

TEST_F(Delete, NameTooLongForItsLengthByteIsNotSent) {
    std::string file(255, 'f');
    // 255 characters plus the zero make 256, more than the length byte holds, so nothing is
    // written and 0 comes back.
    EXPECT_EQ(PhoneDeleteFile("Audios", file.c_str()), 0);
    EXPECT_TRUE(port->written.empty());
}

}  // namespace
