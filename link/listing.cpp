// Folder listing and file deletion.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "link/connection.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link/packet.h"
#include "platform/named_mutex.h"

namespace {

constexpr size_t kListingSize = 16384;
constexpr int kMoreFollows = 960;    // a reply this long or longer means more text follows
constexpr int kEndOfPages = 24;      // a page reply of exactly this length holds no names
constexpr int kBusy = 5;             // the phone's answer while it is busy
constexpr int kPageNamesStart = 25;  // the first ':' of a page's names is searched from here
constexpr int kFolderField = 21;     // offset of the list request's folder field
constexpr int kFolderFieldSize = 6;
constexpr int kMaxNameLength = 254;  // a name's length byte holds the length plus one

// Shared by every listing and rewritten in place (folder field, sequence byte), so it is only
// touched under the link lock.
uint8_t listRequest[29] = {0x83, 0x00, 0x1D, 0x70, 0x00, 0x1A, 0xFF, 0x7D, 0xDF, 0x20,
                           0x83, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x3F, 0x00,
                           0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7E};

constexpr uint8_t kContinuation[8] = {0x83, 0x00, 0x08, 0x70, 0x00, 0x05, 0xFF, 0x7E};

// Allocated once and never freed: callers read the returned text after the lock is released,
// until the next listing overwrites it.
char* ListingBuffer() {
    static char* buffer = static_cast<char*>(std::malloc(kListingSize));
    return buffer;
}

// Appends reply pieces to the listing, never past its last byte, which is kept for the zero:
// a listing longer than the buffer is cut short rather than overrun.
class ListingWriter {
  public:
    explicit ListingWriter(char* buffer) : buffer_(buffer) {}

    // Appends body[from] through body[to], both inclusive; an empty or inverted range adds
    // nothing, and nothing is read outside the reply buffer.
    void Append(const uint8_t* body, int from, int to) {
        to = std::min(to, static_cast<int>(kReplySize) - 1);
        if (from < 0 || from > to) return;
        size_t count = std::min(static_cast<size_t>(to - from + 1), Room());
        std::memcpy(buffer_ + position_, body + from, count);
        position_ += count;
    }
    bool Full() const { return Room() == 0; }
    void Terminate() { buffer_[position_] = '\0'; }

  private:
    size_t Room() const { return kListingSize - 1 - position_; }

    char* buffer_;
    size_t position_ = 0;
};

int SendWhileBusy(uint8_t* request, unsigned length, uint8_t* reply) {
    int r = PhoneExchange(request, length, reply, kReplySize, 1);
    // No limit, as the phone relies on: a dead line answers -1 or 0, never a busy body.
    while (r == kBusy) {
        PhonePing();
        r = PhoneExchange(request, length, reply, kReplySize, 1);
    }
    return r;
}

int SendContinuation(uint8_t* reply) {
    uint8_t packet[sizeof kContinuation];
    std::memcpy(packet, kContinuation, sizeof packet);
    return PhoneExchange(packet, sizeof packet, reply, kReplySize, 0);
}

// The k-th page request: the list request with page position 64k - 1, escaped.
unsigned BuildPageRequest(uint8_t* page, unsigned k) {
    std::memcpy(page, listRequest, 16);
    unsigned length = 16 + PutEscapedLe(page + 16, static_cast<uint16_t>(64 * k - 1), 2);
    std::memcpy(page + length, listRequest + 18, 11);
    length += 11;
    SetPacketLengths(page, length);
    return length;
}

// Continuation packets until one whose next-to-last byte is 0. False when the listing must
// end here: a failed exchange, a reply too short to hold its four leading bytes and the frame
// end, or a full buffer (a phone that never stops would otherwise keep us here for ever).
bool ReadContinuations(ListingWriter& listing, uint8_t* body) {
    for (;;) {
        if (listing.Full()) return false;
        int r = SendContinuation(body);
        if (r < 6) return false;
        if (body[r - 2] == 0) {
            listing.Append(body, 4, r - 3);  // the zero is left out: a page follows
            return true;
        }
        listing.Append(body, 4, r - 2);
    }
}

void ReadListing(ListingWriter& listing, uint8_t* body) {
    int r = SendWhileBusy(listRequest, sizeof listRequest, body);
    if (r <= 0) return;  // failed: an empty listing
    int start = (r > 22 && body[22] == 0) ? 23 : 22;
    listing.Append(body, start, r - 2);

    // Page positions are 16-bit: 1024 pages are far more than the buffer could take.
    for (unsigned k = 1; r >= kMoreFollows && k <= 1024; ++k) {
        if (!ReadContinuations(listing, body)) return;
        uint8_t page[30];
        unsigned length = BuildPageRequest(page, k);
        r = PhoneExchange(page, length, body, kReplySize, 1);
        if (r == kEndOfPages || r < kPageNamesStart + 1) return;
        // The page's names start at its first ':' (which separates them from those already
        // stored); a page without one holds no names, so the listing ends.
        const uint8_t* colon = static_cast<const uint8_t*>(
            std::memchr(body + kPageNamesStart, ':', r - 1 - kPageNamesStart));
        if (!colon) return;
        listing.Append(body, static_cast<int>(colon - body), r - 2);
    }
}

}  // namespace

char* PhoneListFolder(const char* folder) {
    ReportProgress(50);
    char* buffer = ListingBuffer();
    if (!buffer) {
        static char empty[1] = {'\0'};
        ReportProgress(100);
        return empty;
    }
    {
        platform::NamedLock held(LinkLock());
        std::memset(listRequest + kFolderField, 0, kFolderFieldSize);
        std::memcpy(listRequest + kFolderField, folder, strnlen(folder, kFolderFieldSize));
        ListingWriter listing(buffer);
        uint8_t body[kReplySize];
        ReadListing(listing, body);
        // Normally the phone's own zero ends the text already; this one covers every listing
        // that ended early or was cut short.
        listing.Terminate();
    }
    ReportProgress(100);
    return buffer;
}

int PhoneDeleteFile(const char* folder, const char* file) {
    size_t f = std::strlen(folder), n = std::strlen(file);
    // A longer name would not fit its length byte; such a request cannot be sent correctly.
    if (f > kMaxNameLength || n > kMaxNameLength) return 0;

    uint8_t request[kReplySize] = {0x83, 0x00, 0x00, 0x70, 0x00, 0x00, 0xFF,
                                   0x7D, 0xDF, 0x20, 0x89, 0x00, 0x00, 0x00};
    unsigned at = 14 + PutEscapedLe(request + 14, static_cast<uint32_t>(f + n + 12), 2);
    at += PutNameField(request + at, folder, f);
    at += PutNameField(request + at, file, n);
    request[at++] = 0x7E;
    SetPacketLengths(request, at);

    uint8_t reply[kReplySize] = {};
    bool answered;
    {
        platform::NamedLock held(LinkLock());
        int r = SendWhileBusy(request, at, reply);
        // A bare reply leaves its response code at reply[0]; a failed or broken-off one
        // proves nothing, whatever byte it left there.
        answered = r > 0 || (r == 0 && Link().lastReply == ReplyStatus::Complete);
    }
    return answered && reply[0] == 0xA0 ? 1 : 0;
}
