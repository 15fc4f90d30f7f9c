// Folder listing and file deletion.
#include <array>
#include <cstring>

#include "link/frame.h"
#include "link/operations.h"
#include "link/packet.h"
#include "link/protocol.h"
#include "link/requests.h"

namespace {

using namespace protocol;

constexpr int kEndOfPages = 24;      // a page reply of exactly this length holds no names
constexpr int kPageNamesStart = 25;  // the first ':' of a page's names is searched from here
constexpr int kFirstTextAt = 22;     // the text of the first reply, one later when this is 0
constexpr int kFolderField = 21;     // offset of the list request's folder field
constexpr int kFolderFieldSize = 6;
constexpr unsigned kMaxPages = 1024;  // page positions 64k - 1 are 16-bit
// The least text of a reply that says more follows (body[4] through body[r - 2]). A phone
// sends shorter replies only where a page ends, so a listing of limit bytes needs at most
// limit / kLeastFullText exchanges plus one short one per page; a phone still answering after
// that is trickling, not listing.
constexpr size_t kLeastFullText = kMoreFollows - 5;

// Frame length 20, page position 0, then the fixed fields and the empty folder field.
constexpr std::array<uint8_t, 29> kListRequest = [] {
    std::array<uint8_t, 29> packet{};
    unsigned at = PutRequestStart(packet.data(), kFileService, kListCommand);
    const uint8_t fields[] = {0x14, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x07};
    for (uint8_t byte : fields) packet[at++] = byte;
    at += kFolderFieldSize + 1;
    packet[at++] = kFrameEnd;
    SetPacketLengths(packet.data(), at);
    return packet;
}();

// Collects the listing text up to the link's limit.
class ListingWriter {
  public:
    explicit ListingWriter(std::string& text, size_t limit)
        : text_(text), limit_(limit), exchangesLeft_(limit / kLeastFullText + kMaxPages + 1) {}

    // Counts one more exchange after the first reply; false once a real folder of the
    // limit's size would have been done.
    bool SpendExchange() {
        if (exchangesLeft_ == 0) return false;
        --exchangesLeft_;
        return true;
    }

    // Appends body[from] through body[to], both inclusive; an empty or inverted range adds
    // nothing, and nothing is read outside the reply buffer.
    void Append(const uint8_t* body, int from, int to) {
        to = std::min(to, static_cast<int>(kReplySize) - 1);
        if (from < 0 || from > to) return;
        size_t count = std::min(static_cast<size_t>(to - from + 1), limit_ - text_.size());
        text_.append(reinterpret_cast<const char*>(body + from), count);
        if (count > 0) atNameEnd_ = false;
    }
    bool Full() const { return text_.size() >= limit_; }
    // A page's text ended here, so the last name is whole.
    void MarkPageEnd() { atNameEnd_ = !Full(); }
    bool AtNameEnd() const { return atNameEnd_; }

  private:
    std::string& text_;
    size_t limit_;
    size_t exchangesLeft_;
    bool atNameEnd_ = false;
};

// The k-th page request: the list request with page position 64k - 1, escaped.
unsigned BuildPageRequest(uint8_t* page, const uint8_t* request, unsigned k) {
    std::memcpy(page, request, 16);
    unsigned length = 16 + PutEscapedLe(page + 16, static_cast<uint16_t>(64 * k - 1), 2);
    std::memcpy(page + length, request + 18, 11);
    length += 11;
    SetPacketLengths(page, length);
    return length;
}

// Continuation packets until one whose next-to-last byte is 0. Ok when the page's text ended;
// otherwise how the listing ends here: a failed exchange, a reply too short to hold its four
// leading bytes and the frame end, or a full buffer or a spent exchange budget (Cut).
LinkResult ReadContinuations(LinkState& link, ListingWriter& listing, uint8_t* body) {
    for (;;) {
        if (listing.Full() || !listing.SpendExchange()) return LinkResult::Cut;
        if (StopAsked(link)) return LinkResult::Interrupted;
        ExchangeResult piece = SendContinuation(link, body, kReplySize);
        int r = piece.length;
        if (r < 6) return EndedBy(link, piece);
        if (body[r - 2] == 0) {
            listing.Append(body, 4, r - 3);  // the zero is left out: a page follows
            listing.MarkPageEnd();
            return LinkResult::Ok;
        }
        listing.Append(body, 4, r - 2);
    }
}

LinkResult ReadListing(LinkState& link, uint8_t* request, ListingWriter& listing, uint8_t* body) {
    BusyOutcome first = SendWhileBusy(link, request, kListRequest.size(), body, kReplySize);
    if (first.result != LinkResult::Ok) return first.result;
    int r = first.exchange.length;
    if (r <= 0) {
        return first.exchange.responseCode >= kFirstErrorCode ? LinkResult::Refused
                                                              : LinkResult::Ok;
    }
    int start = (r > kFirstTextAt && body[kFirstTextAt] == 0) ? kFirstTextAt + 1 : kFirstTextAt;
    listing.Append(body, start, r - 2);

    for (unsigned k = 1; r >= kMoreFollows; ++k) {
        if (k > kMaxPages || !listing.SpendExchange()) return LinkResult::Cut;
        if (LinkResult ended = ReadContinuations(link, listing, body); ended != LinkResult::Ok) {
            return ended;
        }
        if (StopAsked(link)) return LinkResult::Interrupted;
        uint8_t page[30];
        unsigned length = BuildPageRequest(page, request, k);
        ExchangeResult paged = Exchange(link, page, length, body, kReplySize, 1);
        if (paged.status != ReplyStatus::Complete) return EndedBy(link, paged);
        r = paged.length;
        if (r == kEndOfPages || r < kPageNamesStart + 1) return LinkResult::Ok;
        // The page's names start at its first ':' (which separates them from those already
        // stored); a page without one holds no names, so the listing ends.
        const uint8_t* colon = static_cast<const uint8_t*>(
            std::memchr(body + kPageNamesStart, ':', r - 1 - kPageNamesStart));
        if (!colon) return LinkResult::Ok;
        listing.Append(body, static_cast<int>(colon - body), r - 2);
    }
    return listing.Full() ? LinkResult::Cut : LinkResult::Ok;
}

}  // namespace

ListingText ReadFolderListing(LinkState& link, std::string_view folder) {
    ReportProgress(link, 50);
    ListingText listing;
    std::array<uint8_t, kListRequest.size()> packet = kListRequest;
    uint8_t* request = packet.data();
    std::memcpy(request + kFolderField, folder.data(),
                std::min(folder.size(), static_cast<size_t>(kFolderFieldSize)));
    ListingWriter writer(listing.text, link.listingLimit);
    uint8_t body[kReplySize];
    listing.result = ReadListing(link, request, writer, body);
    listing.lastNameWhole = listing.result == LinkResult::Ok || writer.AtNameEnd();
    // The phone's zero ends the text; anything after it is no name.
    if (size_t zero = listing.text.find('\0'); zero != std::string::npos) {
        listing.text.resize(zero);
    }
    ReportProgress(link, 100);
    return listing;
}

std::vector<std::string> SplitListing(std::string_view text, bool lastNameWhole) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            if (lastNameWhole && start < text.size()) names.emplace_back(text.substr(start));
            return names;
        }
        if (colon > start) names.emplace_back(text.substr(start, colon - start));
        start = colon + 1;
    }
}

LinkResult DeleteOnPhone(LinkState& link, std::string_view folder, std::string_view name) {
    // A longer name would not fit its length byte; such a request cannot be sent correctly.
    if (folder.size() > kMaxNameLength || !CarriableName(name, kMaxNameLength)) {
        return LinkResult::BadName;
    }
    size_t f = folder.size(), n = name.size();
    uint8_t request[kReplySize];
    unsigned at = PutRequestStart(request, kFileService, kDeleteCommand);
    at += PutEscapedLe(request + at, static_cast<uint32_t>(f + n + 12), 2);
    at += PutNameField(request + at, folder);
    at += PutNameField(request + at, name);
    request[at++] = kFrameEnd;
    SetPacketLengths(request, at);

    uint8_t reply[kReplySize] = {};
    BusyOutcome sent = SendWhileBusy(link, request, at, reply, sizeof reply);
    // A bare reply leaves its response code at reply[0]; a failed or broken-off one proves
    // nothing, whatever byte it left there.
    if (sent.result != LinkResult::Ok) return sent.result;
    return reply[0] == kSuccess ? LinkResult::Ok : LinkResult::Refused;
}
