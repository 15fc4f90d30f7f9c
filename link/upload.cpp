// File upload: the file goes out in blocks of at most 4096 frame bytes; each block is escaped
// once and cut into a first packet and continuation packets of at most 964 bytes.
#include <cstring>

#include "link/connection.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link/packet.h"
#include "platform/named_mutex.h"

namespace {

constexpr uint32_t kEscapedBlockSize = 9000;  // a block's 4072 bytes escape to at most 8144
constexpr size_t kPacketSize = 1024;
constexpr unsigned kPacketFill = 963;        // packets are filled to this many bytes
constexpr uint32_t kContinuationData = 955;  // escaped bytes in a full continuation packet
constexpr size_t kMaxNameLength = 254;       // a name's length byte holds the length plus one
constexpr uint8_t kFirstErrorCode = 0xC0;    // OBEX error responses start here

void SetEnvelope(uint8_t* packet, bool final, unsigned length) {
    // Only the upload's very last packet closes the OBEX put.
    packet[0] = final ? 0x83 : 0x82;
    packet[3] = final ? 0x70 : 0x49;
    SetPacketLengths(packet, length);
    packet[6] = 0xFF;
}

class Upload {
  public:
    Upload(const char* file, const char* folder, uint32_t length, const uint8_t* data)
        : file_(file),
          folder_(folder),
          f_(std::strlen(folder)),
          n_(std::strlen(file)),
          e_(static_cast<uint32_t>(f_ + n_)),
          length_(length),
          data_(data) {}

    bool NamesFit() const { return f_ <= kMaxNameLength && n_ <= kMaxNameLength; }

    // Sends every block under the caller's link lock. Stops early only when the line is dead
    // (a packet not written, a reply that never came): the rest would go nowhere.
    void Run() {
        lengthWidth_ = PutEscapedLe(lengthField_, length_, 4);  // the same in every block
        const uint32_t fullData = 4072 - e_ - e_ % 4;
        uint32_t offset = 0, consumed = 0, blockNumber = 0;
        for (;;) {
            offset += consumed;
            ++blockNumber;
            if (offset >= length_) return;
            bool last = fullData >= length_ - offset;
            uint32_t d = last ? length_ - offset : fullData;
            uint32_t frameLength = last ? d + e_ + 24 : 4096 - e_ % 4;
            uint32_t s = static_cast<uint32_t>(
                StuffBytesLimited(block_, data_ + offset, d, kEscapedBlockSize, &consumed));

            bool final = false;
            uint32_t position = SendFirstPacket(frameLength, offset, blockNumber, last, s, &final);
            if (broken_) return;
            ReportProgress(Percent(offset, 0));
            while (!final) {
                bool blockDone = false;
                position = SendContinuation(position, s, last, &blockDone, &final);
                if (broken_) return;
                ReportProgress(Percent(offset, position));
                if (blockDone) break;
            }
            sent_ = offset + consumed;
            if (final) return;
        }
    }

    TransferOutcome Outcome() const {
        if (broken_) return TransferOutcome::BrokenOff;
        return refused_ ? TransferOutcome::Refused : TransferOutcome::Complete;
    }
    uint32_t Sent() const { return sent_; }

  private:
    // Returns the send position after it: the P escaped bytes it carried.
    uint32_t SendFirstPacket(uint32_t frameLength, uint32_t offset, uint32_t blockNumber, bool last,
                             uint32_t s, bool* final) {
        const uint8_t head[14] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
                                  0x7D, 0xDF, 0x20, 0x05, 0x00, 0x00, 0x00};
        std::memcpy(first_, head, sizeof head);
        if (last) first_[10] = 0x85;  // the command byte tells the phone this block ends the file
        unsigned at = 14 + PutEscapedLe(first_ + 14, frameLength, 2);
        at += PutNameField(first_ + at, folder_, f_);
        at += PutNameField(first_ + at, file_, n_);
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
            p = room + (s > room && block_[room] == 0x7D ? 1 : 0);
            *final = false;
        }
        std::memcpy(first_ + at, block_, p);
        at += p;
        first_[at++] = 0x7E;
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
            p = kContinuationData + (more && block_[position + kContinuationData] == 0x7D ? 1 : 0);
        }
        std::memcpy(continuation_ + 7, block_ + position, p);
        continuation_[7 + p] = 0x7E;
        SetEnvelope(continuation_, *final, 8 + p);
        Send(continuation_, 8 + p, 0);
        return position + p;
    }

    void Send(uint8_t* packet, unsigned length, int replyMode) {
        PhoneExchange(packet, length, reply_, sizeof reply_, replyMode);
        ReplyStatus status = Link().lastReply;
        if (status == ReplyStatus::NotWritten || status == ReplyStatus::Short) {
            broken_ = true;
        } else if (Link().lastResponseCode >= kFirstErrorCode) {
            refused_ = true;
        }
    }

    // In 64 bits: the same figures as 32-bit arithmetic for any file below 42 MB, and no
    // wrap-around beyond.
    int Percent(uint32_t offset, uint32_t position) const {
        return static_cast<int>((uint64_t{offset} * 100 + position) / length_);
    }

    const char* file_;
    const char* folder_;
    size_t f_, n_;
    uint32_t e_;
    uint32_t length_;
    const uint8_t* data_;
    uint8_t lengthField_[8];
    unsigned lengthWidth_ = 0;
    uint32_t sent_ = 0;
    bool broken_ = false;
    bool refused_ = false;
    uint8_t block_[kEscapedBlockSize];
    uint8_t first_[kPacketSize];
    uint8_t continuation_[kPacketSize];
    uint8_t reply_[kReplySize];
};

}  // namespace

int StuffBytesLimited(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t limit,
                      uint32_t* consumed) {
    *consumed = 0;
    uint32_t written = 0;
    while (*consumed < count) {
        uint8_t byte = source[*consumed];
        bool reserved = byte == 0x7D || byte == 0x7E || byte == 0xFF;
        // An escape pair that would cross the limit is left out, not cut in half.
        if (written + (reserved ? 2 : 1) > limit) break;
        if (reserved) {
            destination[written++] = 0x7D;
            destination[written++] = static_cast<uint8_t>(byte & ~0x20);  // 0x5D, 0x5E, 0xDF
        } else {
            destination[written++] = byte;
        }
        ++*consumed;
        if (written == limit) break;
    }
    return static_cast<int>(written);
}

int PhonePutFile(const char* file, const char* folder, uint32_t length, const uint8_t* data,
                 TransferReport* report) {
    TransferReport unused;
    TransferReport& outcome = report ? *report : unused;
    outcome = TransferReport{};
    ReportProgress(0);
    Upload upload(file, folder, length, data);
    if (!upload.NamesFit()) {  // a longer name cannot be told in its length byte
        outcome.outcome = TransferOutcome::Refused;
        return 1;
    }
    {
        platform::NamedLock held(LinkLock());
        if (length == 0) return 1;
        upload.Run();
    }
    outcome.outcome = upload.Outcome();
    outcome.bytes = upload.Sent();
    return 1;
}
