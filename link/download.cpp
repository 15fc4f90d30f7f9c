// File download: one download request, then continuation packets in runs of four, each run
// followed by an acknowledgement that tells the phone how much has arrived.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "link/escaping.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link/operations.h"
#include "link/packet.h"
#include "link/protocol.h"
#include "link/requests.h"

namespace {

constexpr size_t kDownloadReplySize = 2048;
// The request's lengths are written in their low byte only.
constexpr size_t kMaxNamesLength = 231;
constexpr unsigned kRunLength = 4;  // continuation packets between two acknowledgements
constexpr uint32_t kFailed = 0xFFFFFFFF;
constexpr int kLeadingBytes = 8;  // reply bytes before the six frame bytes

using namespace protocol;

// The shared start of the download and acknowledgement requests, through the file name's
// zero. The frame length's low byte is escaped when it is a reserved value (names of 113/114
// characters, 101/102 or 231 in the acknowledgement): sent bare it would end or break the frame.
unsigned BuildRequestHead(uint8_t* packet, uint8_t command, unsigned frameLength,
                          std::string_view folder, std::string_view file) {
    unsigned at = PutRequestStart(packet, kFileService, command);
    // Below 256 (the names are bounded), so the high byte is a bare 0x00.
    at += PutEscapedLe(packet + at, frameLength, 2);
    at += PutNameField(packet + at, folder);
    return at + PutNameField(packet + at, file);
}

// Steps over count frame bytes from p, an escape pair counting as one; -1 when the walk would
// leave the reply's r bytes.
int SkipEscaped(const uint8_t* body, int r, int p, int count) {
    for (int i = 0; i < count; ++i) {
        if (p < 0 || p >= r) return -1;
        p += body[p] == kEscape ? 2 : 1;
    }
    return p;
}

int SkipField(const uint8_t* body, int r, int p) {
    if (p < 0 || p >= r) return -1;
    return p + 1 + body[p];
}

// Where the data of an acknowledgement reply begins, found by walking its fields; -1 when the
// fields run into the frame end or past the reply.
int AckReplyDataStart(const uint8_t* body, int r) {
    int p = SkipEscaped(body, r, kLeadingBytes, 6);
    p = SkipField(body, r, p);
    p = SkipField(body, r, p);
    p = SkipEscaped(body, r, p, 12);
    return (p < 0 || p > r - 1) ? -1 : p;
}

// Where the first reply's file information begins: found by walking its frame bytes and name
// fields, so that escape pairs among them (an escaped sequence byte) move it as they should;
// x, the place the request's own lengths give, when the walk leaves the reply.
int FirstReplyInfoStart(const uint8_t* body, int r, int x) {
    int p = SkipEscaped(body, r, kLeadingBytes, 6);
    p = SkipField(body, r, p);
    p = SkipField(body, r, p);
    return (p < 0 || p > r - 1) ? x : p;
}

// Where the first reply's data begins. The fixed rule (one byte later when body[X+8] is 0)
// allows for one escape pair in the twelve information bytes; with two or more (a size such as
// 0x7D7D or 0xFFFF) it would start inside the information and shift every byte of the file
// while the download still looked whole, so then the information is walked as in the
// acknowledgement replies.
int FirstReplyDataStart(const uint8_t* body, int r, int x) {
    int walked = SkipEscaped(body, r, x, 12);
    if (walked > x + 13 && walked <= r - 1) return walked;
    return x + (body[x + 8] == 0 ? 13 : 12);
}

class Download {
  public:
    Download(LinkState& link, std::string_view folder, std::string_view file,
             const ByteProgress& progress)
        : link_(link),
          progress_(progress),
          infoAt_(static_cast<int>(folder.size() + file.size() + 18)) {
        size_t f = folder.size(), n = file.size();
        unsigned at = BuildRequestHead(request_, kDownloadCommand,
                                       static_cast<unsigned>(f + n + 12), folder, file);
        request_[at++] = kFrameEnd;
        requestLength_ = at;
        SetPacketLengths(request_, requestLength_);
        ackSizeAt_ = BuildRequestHead(ack_, kAcknowledgeCommand, static_cast<unsigned>(f + n + 24),
                                      folder, file);
    }

    // Runs the whole exchange under the caller's link lock.
    DownloadRun Run() {
        BusyOutcome asked = SendWhileBusy(link_, request_, requestLength_, body_, sizeof body_);
        LinkResult busy = asked.result;
        int r = asked.exchange.length;
        if (busy != LinkResult::Ok) {
            return Fail(busy == LinkResult::StillBusy ? TransferOutcome::Refused
                                                      : TransferOutcome::BrokenOff,
                        busy);
        }
        if (r >= 3 && std::memcmp(body_, kNotFoundStart, 3) == 0) {
            return Fail(TransferOutcome::NotFound, LinkResult::NotFound);
        }
        int infoAt = FirstReplyInfoStart(body_, r, infoAt_);
        // The file information and the data-shift byte must lie inside the reply, and so must
        // the partner of an escape that ends the information.
        if (r < infoAt + 9) return Fail(TransferOutcome::Refused, LinkResult::Refused);
        uint8_t info[8];
        UnstuffBytes(info, body_ + infoAt, 8);
        // All four size bytes: with three, a file of 16 MiB or more would come down cut.
        size_ = info[0] | info[1] << 8 | info[2] << 16 | static_cast<uint32_t>(info[3]) << 24;
        if (size_ > link_.downloadLimit) {
            return Fail(TransferOutcome::Refused, LinkResult::TooLarge);
        }
        run_.size = size_;
        int start = FirstReplyDataStart(body_, r, infoAt);
        if (size_ == 0) {
            // Data behind a size of 0 is a file that would be stored empty.
            if (r - 1 - start > 0) return Fail(TransferOutcome::BrokenOff, LinkResult::Overrun);
            ReportProgress(link_, 100);
            if (progress_) progress_(0, 0);
            return std::move(run_);
        }
        // Zeroed, so the tail of a download that breaks off holds no stale memory; calloc
        // commits nothing yet, so a size the phone only claims costs no memory.
        run_.buffer.reset(static_cast<uint8_t*>(std::calloc(size_, 1)));
        if (!run_.buffer) return Fail(TransferOutcome::Refused, LinkResult::TooLarge);

        Store(body_ + start, r - 1 - start);
        Report();
        PrepareAck();

        unsigned run = 0;
        LinkResult ended = LinkResult::Ok;
        while (received_ < size_) {
            if (link_.breakOff.load())
                return Fail(TransferOutcome::BrokenOff, LinkResult::BrokenOff);
            if (run == kRunLength) {
                run = 0;
                ExchangeResult acked = SendAck();
                r = acked.length;
                if (r <= kBusyBody) return Fail(TransferOutcome::BrokenOff, EndedBy(link_, acked));
                int dataAt = AckReplyDataStart(body_, r);
                if (dataAt < 0) return Fail(TransferOutcome::BrokenOff, LinkResult::BrokenOff);
                Store(body_ + dataAt, r - 1 - dataAt);
                ++ackNumber_;
            } else {
                ExchangeResult piece = SendContinuation(link_, body_, sizeof body_);
                r = piece.length;
                if (r == kBusyBody) return Fail(TransferOutcome::BrokenOff, LinkResult::BrokenOff);
                if (piece.status != ReplyStatus::Complete) {
                    // The fourth of a run would be acknowledged into a line that failed: the
                    // download fails. Earlier in the run it ends with what arrived.
                    if (run == kRunLength - 1) {
                        return Fail(TransferOutcome::BrokenOff, EndedBy(link_, piece));
                    }
                    ended = EndedBy(link_, piece);
                    break;
                }
                Store(body_ + 4, r - 5);
                if (r >= kMoreFollows || run == kRunLength - 1) {
                    ++run;
                } else {
                    break;
                }
            }
            Report();
        }

        run_.report.bytes = received_;
        if (overrun_) return Fail(TransferOutcome::BrokenOff, LinkResult::Overrun);
        if (received_ == 0) {
            run_.size = 0;
            run_.buffer.reset();
            run_.report.outcome = TransferOutcome::NothingReceived;
            run_.result = ended == LinkResult::Ok ? LinkResult::BrokenOff : ended;
            return std::move(run_);
        }
        // An escape byte held back for a partner that never came is counted nowhere, so a
        // file that lacks it is short of its size.
        bool whole = received_ == size_;
        // A short last reply ends the loop before its bytes are reported.
        if (whole && progress_ && reported_ != received_) progress_(received_, size_);
        run_.report.outcome = whole ? TransferOutcome::Complete : TransferOutcome::BrokenOff;
        run_.result =
            whole ? LinkResult::Ok : (ended == LinkResult::Ok ? LinkResult::BrokenOff : ended);
        return std::move(run_);
    }

  private:
    DownloadRun Fail(TransferOutcome outcome, LinkResult result) {
        run_.size = kFailed;
        run_.buffer.reset();
        run_.report.outcome = outcome;
        run_.report.bytes = received_;
        run_.result = result;
        return std::move(run_);
    }

    // Unescapes count reply bytes into the file buffer. Data beyond the announced size is
    // dropped and marks the download overrun: the size or the data is wrong, and either way
    // the file is not the phone's. The phone's frame runs on across its replies, so an escape
    // byte that ends one reply's data is paired with the first data byte of the next, never
    // with a frame end.
    void Store(const uint8_t* source, int count) {
        if (count <= 0) return;
        uint8_t scratch[kDownloadReplySize + 1];
        int at = 0;
        if (heldEscape_) {
            scratch[at++] = kEscape;
            heldEscape_ = false;
        }
        std::memcpy(scratch + at, source, static_cast<size_t>(count));
        int total = at + count;
        if (EndsInLoneEscape(scratch, total)) {
            heldEscape_ = true;
            --total;
        }
        uint8_t plain[kDownloadReplySize + 1];
        uint32_t written = static_cast<uint32_t>(UnstuffBytes(plain, scratch, total));
        uint32_t kept = std::min(written, size_ - received_);
        std::memcpy(run_.buffer.get() + received_, plain, kept);
        received_ += kept;
        if (kept < written || (heldEscape_ && received_ == size_)) overrun_ = true;
    }

    void Report() {
        // In 64 bits: received × 100 wraps 32 bits from 43 MB on.
        ReportProgress(link_, static_cast<int>(uint64_t{received_} * 100u / size_));
        if (progress_) progress_(received_, size_);
        reported_ = received_;
    }

    void PrepareAck() { ackReceivedAt_ = ackSizeAt_ + PutEscapedLe(ack_ + ackSizeAt_, size_, 4); }

    ExchangeResult SendAck() {
        unsigned at = ackReceivedAt_;
        at += PutEscapedLe(ack_ + at, received_, 4);
        at += PutEscapedLe(ack_ + at, ackNumber_, 4);
        ack_[at++] = kFrameEnd;
        SetPacketLengths(ack_, at);
        return Exchange(link_, ack_, at, body_, sizeof body_, 1);
    }

    LinkState& link_;
    const ByteProgress& progress_;
    int infoAt_;  // X: where the first reply's file information sits when nothing is escaped
    uint8_t request_[kReplySize];
    unsigned requestLength_ = 0;
    uint8_t ack_[kReplySize];
    unsigned ackSizeAt_ = 0;
    unsigned ackReceivedAt_ = 0;
    uint8_t body_[kDownloadReplySize];
    DownloadRun run_;
    uint32_t size_ = 0;
    uint32_t received_ = 0;
    uint32_t reported_ = 0;  // received_ as the byte progress last heard it
    uint32_t ackNumber_ = 1;
    bool heldEscape_ = false;
    bool overrun_ = false;  // the phone sent bytes beyond the announced size
};

}  // namespace

DownloadRun DownloadFromPhone(LinkState& link, std::string_view folder, std::string_view name,
                              const ByteProgress& progress) {
    ReportProgress(link, 0);
    // The lengths would not fit their single bytes.
    if (folder.size() + name.size() > kMaxNamesLength || !CarriableName(name, kMaxNamesLength) ||
        folder.find('\0') != std::string_view::npos) {
        DownloadRun refused;
        refused.size = kFailed;
        refused.report.outcome = TransferOutcome::Refused;
        refused.result = LinkResult::BadName;
        return refused;
    }
    Download download(link, folder, name, progress);
    return download.Run();
}
