// Folder listing and file deletion, and the busy rule they share with the download.
#include <chrono>
#include <cstring>

#include "link/connection.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link/operations.h"
#include "link/packet.h"
#include "link/protocol.h"
#include "platform/named_mutex.h"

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

constexpr uint8_t kListRequest[29] = {
    kPutFinal,    0x00, 0x1D, kFrameHeader, 0x00, 0x1A, kFrameStart, 0x7D, 0xDF,     kFileService,
    kListCommand, 0x00, 0x00, 0x00,         0x14, 0x00, 0x00,        0x00, 0x3F,     0x00,
    0x07,         0x00, 0x00, 0x00,         0x00, 0x00, 0x00,        0x00, kFrameEnd};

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
        int r = SendContinuation(link, body, kReplySize);
        if (r < 6) return EndedBy(link);
        if (body[r - 2] == 0) {
            listing.Append(body, 4, r - 3);  // the zero is left out: a page follows
            listing.MarkPageEnd();
            return LinkResult::Ok;
        }
        listing.Append(body, 4, r - 2);
    }
}

LinkResult ReadListing(LinkState& link, uint8_t* request, ListingWriter& listing, uint8_t* body) {
    LinkResult result;
    int r = SendWhileBusy(link, request, sizeof kListRequest, body, kReplySize, &result);
    if (result != LinkResult::Ok) return result;
    if (r <= 0) {
        return link.lastResponseCode >= kFirstErrorCode ? LinkResult::Refused : LinkResult::Ok;
    }
    int start = (r > kFirstTextAt && body[kFirstTextAt] == 0) ? kFirstTextAt + 1 : kFirstTextAt;
    listing.Append(body, start, r - 2);

    for (unsigned k = 1; r >= kMoreFollows; ++k) {
        if (k > kMaxPages || !listing.SpendExchange()) return LinkResult::Cut;
        if (LinkResult ended = ReadContinuations(link, listing, body); ended != LinkResult::Ok) {
            return ended;
        }
        uint8_t page[30];
        unsigned length = BuildPageRequest(page, request, k);
        r = Exchange(link, page, length, body, kReplySize, 1);
        if (link.lastReply != ReplyStatus::Complete) return EndedBy(link);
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

// The text that PhoneListFolder hands out, valid until the next listing. Never freed.
std::string& SharedListingText() {
    static std::string* text = new std::string;
    return *text;
}

}  // namespace

LinkResult ResultOfLastReply(const LinkState& link) {
    if (!link.port) return LinkResult::NotConnected;
    switch (link.lastReply) {
        case ReplyStatus::Complete:
            return LinkResult::Ok;
        case ReplyStatus::NoReply:
            return LinkResult::NoReply;
        case ReplyStatus::NotWritten:
        case ReplyStatus::Short:
        case ReplyStatus::Oversize:
            return LinkResult::BrokenOff;
    }
    return LinkResult::BrokenOff;
}

LinkResult EndedBy(const LinkState& link) {
    LinkResult result = ResultOfLastReply(link);
    return result == LinkResult::Ok ? LinkResult::BrokenOff : result;
}

int SendContinuation(LinkState& link, uint8_t* reply, size_t replyCapacity) {
    uint8_t packet[sizeof kContinuation];
    std::memcpy(packet, kContinuation, sizeof packet);
    return Exchange(link, packet, sizeof packet, reply, replyCapacity, 0);
}

int SendWhileBusy(LinkState& link, uint8_t* request, unsigned length, uint8_t* reply,
                  size_t replyCapacity, LinkResult* result) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(link.busyDeadlineMs);
    for (;;) {
        int r = Exchange(link, request, length, reply, replyCapacity, 1);
        *result = ResultOfLastReply(link);
        if (r != kBusyBody || *result != LinkResult::Ok) return r;
        if (std::chrono::steady_clock::now() >= deadline) {
            *result = LinkResult::StillBusy;
            return r;
        }
        SendPing(link);
        if (link.lastReply != ReplyStatus::Complete) {
            *result = ResultOfLastReply(link);
            return 0;
        }
    }
}

ListingText ReadFolderListing(LinkState& link, std::string_view folder) {
    ReportProgress(link, 50);
    ListingText listing;
    uint8_t request[sizeof kListRequest];
    std::memcpy(request, kListRequest, sizeof request);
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

bool CarriableName(std::string_view name, size_t maxLength) {
    return !name.empty() && name.size() <= maxLength && name.find('\0') == std::string_view::npos &&
           name.find(':') == std::string_view::npos;
}

LinkResult DeleteOnPhone(LinkState& link, std::string_view folder, std::string_view name) {
    // A longer name would not fit its length byte; such a request cannot be sent correctly.
    if (folder.size() > kMaxNameLength || !CarriableName(name, kMaxNameLength)) {
        return LinkResult::BadName;
    }
    size_t f = folder.size(), n = name.size();
    uint8_t request[kReplySize] = {kPutFinal,      0x00,        0x00, kFrameHeader, 0x00,
                                   0x00,           kFrameStart, 0x7D, 0xDF,         kFileService,
                                   kDeleteCommand, 0x00,        0x00, 0x00};
    unsigned at = 14 + PutEscapedLe(request + 14, static_cast<uint32_t>(f + n + 12), 2);
    at += PutNameField(request + at, folder);
    at += PutNameField(request + at, name);
    request[at++] = kFrameEnd;
    SetPacketLengths(request, at);

    uint8_t reply[kReplySize] = {};
    LinkResult result;
    SendWhileBusy(link, request, at, reply, sizeof reply, &result);
    // A bare reply leaves its response code at reply[0]; a failed or broken-off one proves
    // nothing, whatever byte it left there.
    if (result != LinkResult::Ok) return result;
    return reply[0] == kSuccess ? LinkResult::Ok : LinkResult::Refused;
}

char* PhoneListFolder(const char* folder) {
    std::string& shared = SharedListingText();
    platform::NamedLock held(LinkLock());
    shared.assign(ReadFolderListing(Link(), folder).text);
    return shared.data();
}

int PhoneDeleteFile(const char* folder, const char* file) {
    platform::NamedLock held(LinkLock());
    return DeleteOnPhone(Link(), folder, file) == LinkResult::Ok ? 1 : 0;
}
