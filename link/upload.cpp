// File upload: the file goes out in blocks of at most 4096 frame bytes; each block is escaped
// once and cut into a first packet and continuation packets of at most 964 bytes.
#include <cstring>

#include "link/escaping.h"
#include "link/frame.h"
#include "link/operations.h"
#include "link/packet.h"
#include "link/protocol.h"
#include "link/requests.h"

namespace {

constexpr uint32_t kEscapedBlockSize = 9000;  // a block's 4072 bytes escape to at most 8144
constexpr size_t kPacketSize = 1024;
constexpr unsigned kPacketFill = 963;        // packets are filled to this many bytes
constexpr uint32_t kContinuationData = 955;  // escaped bytes in a full continuation packet

using namespace protocol;

void SetEnvelope(uint8_t* packet, bool final, unsigned length) {
    // Only the upload's very last packet closes the OBEX put.
    packet[0] = final ? kPutFinal : kPut;
    packet[3] = final ? kFrameHeader : kBodyHeader;
    SetPacketLengths(packet, length);
    packet[6] = kFrameStart;
}

class Upload {
  public:
    Upload(LinkState& link, std::string_view file, std::string_view folder, uint32_t length,
           const uint8_t* data, const ByteProgress& progress)
        : link_(link),
          progress_(progress),
          file_(file),
          folder_(folder),
          f_(folder_.size()),
          n_(file_.size()),
          e_(static_cast<uint32_t>(f_ + n_)),
          length_(length),
          data_(data) {}

    // Sends every block under the caller's link lock. Stops early when the line is dead (a
    // packet not written, a reply that never came): the rest would go nowhere; or between two
    // blocks when the caller asks.
    void Run() {
        lengthWidth_ = PutEscapedLe(lengthField_, length_, 4);  // the same in every block
        const uint32_t fullData = 4072 - e_ - e_ % 4;
        uint32_t offset = 0, consumed = 0, blockNumber = 0;
        for (;;) {
            offset += consumed;
            ++blockNumber;
            if (offset >= length_) return;
            // Only between blocks: inside one, the phone reads every packet as more of it.
            if (StopAsked(link_)) {
                interrupted_ = true;
                return;
            }
            bool last = fullData >= length_ - offset;
            uint32_t d = last ? length_ - offset : fullData;
            uint32_t frameLength = last ? d + e_ + 24 : 4096 - e_ % 4;
            uint32_t s = static_cast<uint32_t>(
                StuffBytesLimited(block_, data_ + offset, d, kEscapedBlockSize, &consumed));

            bool final = false;
            uint32_t position = SendFirstPacket(frameLength, offset, blockNumber, last, s, &final);
            if (broken_) return;
            Report(offset, 0, consumed, s);
            while (!final) {
                bool blockDone = false;
                position = SendContinuation(position, s, last, &blockDone, &final);
                if (broken_) return;
                Report(offset, position, consumed, s);
                if (blockDone) break;
            }
            sent_ = offset + consumed;
            if (final) return;
        }
    }

    LinkResult Result() const {
        if (broken_) return brokenBy_;
        if (interrupted_) return LinkResult::Interrupted;
        return refused_ ? LinkResult::Refused : LinkResult::Ok;
    }
    uint32_t Sent() const { return sent_; }

  private:
    // Returns the send position after it: the P escaped bytes it carried.
    uint32_t SendFirstPacket(uint32_t frameLength, uint32_t offset, uint32_t blockNumber, bool last,
                             uint32_t s, bool* final) {
        // The command byte tells the phone this block ends the file.
        unsigned at = PutRequestStart(first_, kFileService,
                                      last ? kWriteLastBlockCommand : kWriteBlockCommand);
        at += PutEscapedLe(first_ + at, frameLength, 2);
        at += PutNameField(first_ + at, folder_);
        at += PutNameField(first_ + at, file_);
        std::memcpy(first_ + at, lengthField_, lengthWidth_);
        at += lengthWidth_;
        at += PutEscapedLe(first_ + at, offset, 4);
        at += PutEscapedLe(first_ + at, blockNumber, 4);

        const uint32_t room = kPacketFill - (at + 1);  // Q: the fixed part includes the frame end
        uint32_t p;
        if (room > s) {
            p = s;
            *final = true;
        } else {
            // An escape pair is never split: its partner rides along in this packet.
            p = room + (s > room && block_[room] == kEscape ? 1 : 0);
            *final = false;
        }
        std::memcpy(first_ + at, block_, p);
        at += p;
        first_[at++] = kFrameEnd;
        SetEnvelope(first_, *final, at);
        Send(first_, at, 1);
        return p;
    }

    uint32_t SendContinuation(uint32_t position, uint32_t s, bool last, bool* blockDone,
                              bool* final) {
        uint32_t p;
        if (position + kContinuationData > s) {
            p = s - position;  // possibly 0: an empty packet still ends the block
            *blockDone = true;
            *final = last;
        } else {
            bool more = s - position > kContinuationData;
            p = kContinuationData +
                (more && block_[position + kContinuationData] == kEscape ? 1 : 0);
        }
        std::memcpy(continuation_ + 7, block_ + position, p);
        continuation_[7 + p] = kFrameEnd;
        SetEnvelope(continuation_, *final, 8 + p);
        Send(continuation_, 8 + p, 0);
        return position + p;
    }

    // A packet not written or a reply that never came (or stopped short) ends the upload:
    // the rest would go nowhere.
    void Send(uint8_t* packet, unsigned length, int replyMode) {
        ExchangeResult sent = Exchange(link_, packet, length, reply_, sizeof reply_, replyMode);
        ReplyStatus status = sent.status;
        if (status == ReplyStatus::NotWritten || status == ReplyStatus::Short ||
            status == ReplyStatus::NoReply) {
            broken_ = true;
            brokenBy_ = ResultOf(link_, sent);
        } else if (sent.responseCode >= kFirstErrorCode) {
            refused_ = true;
        }
    }

    // The specified percentage, and file bytes done: the block's share in proportion to the
    // escaped bytes sent of it.
    void Report(uint32_t offset, uint32_t position, uint32_t consumed, uint32_t s) {
        ReportProgress(link_, Percent(offset, position));
        if (progress_ && s > 0) {
            progress_(offset + uint64_t{consumed} * position / s, length_);
        }
    }

    // In 64 bits: the same figures as 32-bit arithmetic for any file below 42 MB, and no
    // wrap-around beyond.
    int Percent(uint32_t offset, uint32_t position) const {
        return static_cast<int>((uint64_t{offset} * 100 + position) / length_);
    }

    LinkState& link_;
    const ByteProgress& progress_;
    std::string_view file_;
    std::string_view folder_;
    size_t f_, n_;
    uint32_t e_;
    uint32_t length_;
    const uint8_t* data_;
    uint8_t lengthField_[8];
    unsigned lengthWidth_ = 0;
    uint32_t sent_ = 0;
    bool broken_ = false;
    LinkResult brokenBy_ = LinkResult::Ok;
    bool refused_ = false;
    bool interrupted_ = false;
    uint8_t block_[kEscapedBlockSize];
    uint8_t first_[kPacketSize];
    uint8_t continuation_[kPacketSize];
    uint8_t reply_[kReplySize];
};

}  // namespace

UploadRun UploadToPhone(LinkState& link, std::string_view folder, std::string_view name,
                        std::span<const uint8_t> data, const ByteProgress& progress) {
    ReportProgress(link, 0);
    UploadRun run;
    // A longer name cannot be told in its length byte.
    if (folder.size() > kMaxNameLength || folder.find('\0') != std::string_view::npos ||
        !CarriableName(name, kMaxNameLength)) {
        run.result = LinkResult::BadName;
        return run;
    }
    // A file is written in blocks that each carry at least one byte: there is no request
    // that would create an empty one.
    if (data.empty()) {
        run.result = LinkResult::EmptyFile;
        return run;
    }
    // A larger file could not come back whole: refused before a byte goes out.
    if (data.size() > kMaxPhoneFileSize) {
        run.result = LinkResult::TooLarge;
        return run;
    }
    Upload upload(link, name, folder, static_cast<uint32_t>(data.size()), data.data(), progress);
    upload.Run();
    run.result = upload.Result();
    run.sent = upload.Sent();
    if (run.result == LinkResult::Ok && progress) progress(run.sent, data.size());
    return run;
}
