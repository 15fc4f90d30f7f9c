// File download: one download request, then continuation packets in runs of four, each run
// followed by an acknowledgement that tells the phone how much has arrived.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "link/connection.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link/packet.h"
#include "platform/named_mutex.h"

namespace {

constexpr size_t kDownloadReplySize = 2048;
// The request's lengths are written in their low byte only.
constexpr size_t kMaxNamesLength = 231;
constexpr int kBusy = 5;
constexpr int kMoreFollows = 960;
constexpr unsigned kRunLength = 4;  // continuation packets between two acknowledgements
constexpr uint32_t kFailed = 0xFFFFFFFF;
constexpr uint8_t kNotFound[3] = {0x49, 0x00, 0x0F};

// The shared start of the download and acknowledgement requests, through the file name's
// zero. The frame length's low byte is escaped when it is a reserved value (names of 113/114
// characters, 101/102 or 231 in the acknowledgement): sent bare it would end or break the frame.
unsigned BuildRequestHead(uint8_t* packet, uint8_t command, unsigned frameLength,
                          const char* folder, size_t f, const char* file, size_t n) {
    const uint8_t head[14] = {0x83, 0x00, 0x00, 0x70,    0x00, 0x00, 0xFF,
                              0x7D, 0xDF, 0x20, command, 0x00, 0x00, 0x00};
    std::memcpy(packet, head, sizeof head);
    // Below 256 (the names are bounded), so the high byte is a bare 0x00.
    unsigned at = 14 + PutEscapedLe(packet + 14, frameLength, 2);
    at += PutNameField(packet + at, folder, f);
    return at + PutNameField(packet + at, file, n);
}

// Steps over count frame bytes from p, an escape pair counting as one; -1 when the walk would
// leave the reply's r bytes.
int SkipEscaped(const uint8_t* body, int r, int p, int count) {
    for (int i = 0; i < count; ++i) {
        if (p < 0 || p >= r) return -1;
        p += body[p] == 0x7D ? 2 : 1;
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
    int p = SkipEscaped(body, r, 8, 6);
    p = SkipField(body, r, p);
    p = SkipField(body, r, p);
    p = SkipEscaped(body, r, p, 12);
    return (p < 0 || p > r - 1) ? -1 : p;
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
    Download(const char* file, const char* folder, size_t f, size_t n)
        : infoAt_(static_cast<int>(f + n + 18)) {
        unsigned at =
            BuildRequestHead(request_, 0x86, static_cast<unsigned>(f + n + 12), folder, f, file, n);
        request_[at++] = 0x7E;
        requestLength_ = at;
        SetPacketLengths(request_, requestLength_);
        ackSizeAt_ =
            BuildRequestHead(ack_, 0xA0, static_cast<unsigned>(f + n + 24), folder, f, file, n);
    }

    // Runs the whole exchange under the caller's link lock.
    uint8_t* Run(uint32_t* size, TransferReport& report) {
        int r = PhoneExchange(request_, requestLength_, body_, sizeof body_, 1);
        while (r == kBusy) {  // without limit: a dead line never answers with a busy body
            PhonePing();
            r = PhoneExchange(request_, requestLength_, body_, sizeof body_, 1);
        }
        if (r >= 3 && std::memcmp(body_, kNotFound, 3) == 0) {
            return Fail(size, report, TransferOutcome::NotFound);
        }
        // The file information and the data-shift byte must lie inside the reply, and so must
        // the partner of an escape that ends the information.
        if (r < infoAt_ + 9) {
            bool answered = Link().lastReply == ReplyStatus::Complete;
            return Fail(size, report,
                        answered ? TransferOutcome::Refused : TransferOutcome::BrokenOff);
        }
        uint8_t info[8];
        UnstuffBytes(info, body_ + infoAt_, 8);
        size_ = info[0] | info[1] << 8 | info[2] << 16;
        *size = size_;
        if (size_ == 0) {
            // An empty file: nothing to store and nothing to wait for.
            ReportProgress(100);
            report.outcome = TransferOutcome::Complete;
            return nullptr;
        }
        // Zeroed, so the tail of a download that breaks off holds no stale memory.
        buffer_ = static_cast<uint8_t*>(std::calloc(size_, 1));
        if (!buffer_) return Fail(size, report, TransferOutcome::BrokenOff);

        int start = FirstReplyDataStart(body_, r, infoAt_);
        Store(body_ + start, r - 1 - start);
        ReportPercent();
        PrepareAck();

        unsigned run = 0;
        while (received_ < size_) {
            if (run == kRunLength) {
                run = 0;
                r = SendAck();
                if (r <= kBusy) return Fail(size, report, TransferOutcome::BrokenOff);
                int dataAt = AckReplyDataStart(body_, r);
                if (dataAt < 0) return Fail(size, report, TransferOutcome::BrokenOff);
                Store(body_ + dataAt, r - 1 - dataAt);
                ++ackNumber_;
            } else {
                uint8_t continuation[8] = {0x83, 0x00, 0x08, 0x70, 0x00, 0x05, 0xFF, 0x7E};
                r = PhoneExchange(continuation, sizeof continuation, body_, sizeof body_, 0);
                if (r == kBusy) return Fail(size, report, TransferOutcome::BrokenOff);
                // A dead line ends the download with what arrived; acknowledging into it
                // could only fail and throw the stored bytes away.
                if (r <= 0 && Link().lastReply != ReplyStatus::Complete) break;
                Store(body_ + 4, r - 5);
                if (r >= kMoreFollows || run == kRunLength - 1) {
                    ++run;
                } else {
                    break;
                }
            }
            ReportPercent();
        }

        report.bytes = received_;
        if (received_ == 0) {
            *size = 0;
            std::free(buffer_);
            report.outcome = TransferOutcome::NothingReceived;
            return nullptr;
        }
        report.outcome = received_ < size_ ? TransferOutcome::BrokenOff : TransferOutcome::Complete;
        return buffer_;
    }

  private:
    uint8_t* Fail(uint32_t* size, TransferReport& report, TransferOutcome outcome) {
        *size = kFailed;
        std::free(buffer_);
        buffer_ = nullptr;
        report.outcome = outcome;
        report.bytes = received_;
        return nullptr;
    }

    // Unescapes count bytes into the file buffer. Data beyond the announced size is dropped:
    // the buffer holds exactly that size. The escape partner that UnstuffBytes may read after
    // the range is the reply's frame end, inside the reply.
    void Store(const uint8_t* source, int count) {
        if (count <= 0) return;
        uint32_t room = size_ - received_;
        if (static_cast<uint32_t>(count) <= room) {  // unescaping never lengthens
            received_ += static_cast<uint32_t>(UnstuffBytes(buffer_ + received_, source, count));
            return;
        }
        uint8_t scratch[kDownloadReplySize];
        uint32_t written = static_cast<uint32_t>(UnstuffBytes(scratch, source, count));
        uint32_t kept = std::min(written, room);
        std::memcpy(buffer_ + received_, scratch, kept);
        received_ += kept;
    }

    void ReportPercent() { ReportProgress(static_cast<int>(received_ * 100u / size_)); }

    void PrepareAck() { ackReceivedAt_ = ackSizeAt_ + PutEscapedLe(ack_ + ackSizeAt_, size_, 4); }

    int SendAck() {
        unsigned at = ackReceivedAt_;
        at += PutEscapedLe(ack_ + at, received_, 4);
        at += PutEscapedLe(ack_ + at, ackNumber_, 4);
        ack_[at++] = 0x7E;
        SetPacketLengths(ack_, at);
        return PhoneExchange(ack_, at, body_, sizeof body_, 1);
    }

    int infoAt_;  // X: where the first reply's file information sits when nothing is escaped
    uint8_t request_[kReplySize];
    unsigned requestLength_ = 0;
    uint8_t ack_[kReplySize];
    unsigned ackSizeAt_ = 0;
    unsigned ackReceivedAt_ = 0;
    uint8_t body_[kDownloadReplySize];
    uint8_t* buffer_ = nullptr;
    uint32_t size_ = 0;
    uint32_t received_ = 0;
    uint32_t ackNumber_ = 1;
};

}  // namespace

uint8_t* PhoneGetFile(const char* file, const char* folder, uint32_t* size,
                      TransferReport* report) {
    TransferReport unused;
    TransferReport& outcome = report ? *report : unused;
    outcome = TransferReport{};
    size_t f = std::strlen(folder), n = std::strlen(file);
    if (f + n > kMaxNamesLength) {  // the lengths would not fit their single bytes
        *size = kFailed;
        outcome.outcome = TransferOutcome::Refused;
        return nullptr;
    }
    Download download(file, folder, f, n);
    platform::NamedLock held(LinkLock());
    ReportProgress(0);
    return download.Run(size, outcome);
}
