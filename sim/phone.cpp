#include "sim/phone.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim/replies.h"

namespace sim {

namespace {

// Commands of the phone's frames (service 0x20 unless noted).
constexpr uint8_t kFileService = 0x20;
constexpr uint8_t kList = 0x83;
constexpr uint8_t kRead = 0x86;
constexpr uint8_t kAcknowledge = 0xA0;
constexpr uint8_t kDelete = 0x89;
constexpr uint8_t kWriteBlock = 0x05;
constexpr uint8_t kWriteLastBlock = 0x85;
constexpr uint8_t kPing = 0xA1;       // service 0x00
constexpr uint8_t kClose = 0x82;      // service 0x00; with service 0x20 an opening packet
constexpr uint8_t kConnectOp = 0x80;  // the OBEX CONNECT

// An upload's first packet is filled to this many bytes unless the block ends in it; a
// continuation packet that carries fewer than kUploadPiece bytes ends its block.
constexpr size_t kUploadFirstPacket = 963;
constexpr size_t kUploadPiece = 955;
// A listing page holds names until its text reaches this many bytes, so that every page but
// the last needs continuation replies: the link asks for the next page only after those.
constexpr size_t kPageText = 1100;
// The link asks for page k at position 64k - 1.
constexpr uint32_t kPageStep = 64;

std::string Trimmed(const std::string& field) {
    return field.substr(0, field.find('\0'));
}

Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void AppendName(Bytes& out, const std::string& name) {
    out.push_back(static_cast<uint8_t>(name.size() + 1));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0x00);
}

}  // namespace

struct Phone::Frame {
    const Bytes* packet = nullptr;
    uint8_t service = 0;
    uint8_t command = 0;
    uint8_t sequence = 0;
    bool sequenceEscaped = false;
    size_t fieldsAt = 0;  // offset in the packet of the frame length field
};

Phone::Phone(const FileStore& store, PhoneBehaviour behaviour,
             std::function<void(const std::string&)> complain)
    : store_(store),
      behaviour_(std::move(behaviour)),
      complain_(std::move(complain)),
      busyLeft_(behaviour_.busy) {}

void Phone::Reset() {
    mode_ = Mode::Idle;
    listing_ = ListingState{};
    download_ = DownloadState{};
    upload_ = UploadState{};
}

Bytes Phone::Complain(const std::string& what, uint8_t code) {
    ++counters_.complaints;
    if (complain_) complain_(what);
    return BareReply(code);
}

bool Phone::TakeBusy() {
    if (busyLeft_ <= 0) return false;
    --busyLeft_;
    return true;
}

std::optional<Bytes> Phone::Answer(const Bytes& request) {
    ++counters_.requests;
    if (request.empty()) return std::nullopt;
    if (request[0] == 'A') return AnswerAt(request);
    if (request.size() < 3) {
        // A stray byte, not a request: answering it would put the line out of step.
        Complain("stray byte " + HexLine(request.data(), request.size()), kBadRequest);
        return std::nullopt;
    }
    if (request[0] == kConnectOp) {
        Reset();
        return ConnectReply();
    }
    if (mode_ == Mode::Upload && upload_.blockOpen) {
        if (!StartsNewRequest(request)) return UploadContinuation(request);
        Complain("upload of " + upload_.name + " abandoned in block " +
                     std::to_string(upload_.blockNumber),
                 kBadRequest);
        Reset();
    }

    bool framed = request.size() >= 17 && request[6] == kFrameStart && request[7] == kEscape &&
                  request[8] == 0xDF;
    if (!framed) {
        if (request.size() == 8 && request[6] == kFrameStart && request[7] == kFrameEnd) {
            return AnswerContinuation();
        }
        return Complain("packet " + HexLine(request.data(), std::min<size_t>(request.size(), 16)) +
                            " is neither a frame nor a continuation",
                        kBadRequest);
    }
    size_t headerLength = static_cast<size_t>(request[4]) << 8 | request[5];
    if (headerLength != request.size() - 3) {
        Complain("header length " + std::to_string(headerLength) + " in a packet of " +
                     std::to_string(request.size()) + " bytes",
                 kBadRequest);
    }
    if (request[3] == 0x49 || request[0] == 0x82) return UploadFirst(request);
    if (request.back() != kFrameEnd) return Complain("frame without its end", kBadRequest);

    FieldReader reader(request.data() + 9, request.size() - 10);
    Frame frame;
    frame.packet = &request;
    auto service = reader.Escaped();
    auto command = reader.Escaped();
    auto sequence = reader.Escaped();
    frame.sequenceEscaped = reader.escapedLast();
    auto reserved = reader.EscapedLe(2);
    if (!service || !command || !sequence || !reserved) {
        return Complain("frame too short for its fields", kBadRequest);
    }
    frame.service = *service;
    frame.command = *command;
    frame.sequence = *sequence;
    frame.fieldsAt = 9 + reader.position();
    if (frame.service == 0x00 && frame.command == kClose) {
        ++counters_.closings;
        Reset();
        return std::nullopt;  // the closing packet gets no reply
    }
    if (frame.service == kFileService &&
        (frame.command == kWriteBlock || frame.command == kWriteLastBlock)) {
        return UploadFirst(request);
    }
    return AnswerFrame(frame);
}

std::optional<Bytes> Phone::AnswerAt(const Bytes& request) {
    std::string command(request.begin(), request.end() - 1);  // without its zero
    std::string reply;
    if (behaviour_.modem) {
        reply = command + "\r\nERROR\r\n";
    } else if (command == "AT+CGSN\r\n") {
        reply = "AT+CGSN\r\r\n" + behaviour_.imei + "\r\n\r\nOK\r\n";  // 33 bytes
        if (behaviour_.shortImei) reply.resize(32);
    } else if (command == "AT*EOBEX\r") {
        Reset();
        reply = behaviour_.obexError ? "AT*EOBEX\r\r\n\r\nERROR\r\n"  // 20 bytes either way
                                     : "AT*EOBEX\r\r\nCONNECT\r\n";
    } else {
        ++counters_.complaints;
        if (complain_) complain_("unknown AT command");
        reply = command + "\r\nERROR\r\n";
    }
    return TextBytes(reply);
}

Bytes Phone::AnswerFrame(const Frame& frame) {
    upload_ = UploadState{};  // an upload given up between blocks leaves no partial file
    const Bytes& packet = *frame.packet;
    // The fields after the frame length, up to (not including) the frame end.
    FieldReader fields(packet.data() + frame.fieldsAt, packet.size() - frame.fieldsAt - 1);
    if (frame.service == kFileService) {
        switch (frame.command) {
            case kList: {
                fields.EscapedLe(2);  // frame length
                auto position = fields.EscapedLe(2);
                auto step = fields.EscapedLe(2);
                auto folder = fields.Name();
                if (!position || !step || !folder) {
                    mode_ = Mode::Idle;
                    return Complain("list request without its fields", kBadRequest);
                }
                if (*position == 0) return StartListing(frame, Trimmed(*folder));
                return NextPage(*position);
            }
            case kRead:
                return StartDownload(frame);
            case kAcknowledge:
                return Acknowledge(frame);
            case kDelete:
                return Delete(frame);
            case 0x81:
            case 0x82:
                break;  // opening packets 4 and 5
            default:
                mode_ = Mode::Idle;
                return Complain("unknown file-service command", kBadRequest);
        }
    } else if (frame.command == kPing) {
        ++counters_.pings;
    }
    // Opening packets and pings: a small frame that shows the phone is there. A ping never
    // falls inside an operation (the link holds its lock for all of one), so it ends any.
    mode_ = Mode::Idle;
    return FrameReply(frame.service, frame.command, frame.sequence);
}

Bytes Phone::AnswerContinuation() {
    if (mode_ == Mode::Listing && behaviour_.trickleListing) {
        Bytes body = ContinuationHeader();
        body.push_back('x');
        return FinishBody(kContinue, body);
    }
    if (mode_ == Mode::Listing) {
        if (!listing_.pageOpen) return Complain("continuation after the page ended", kBadRequest);
        Bytes body = ContinuationHeader();
        size_t chunk = std::min(listing_.pending.size(), kMaxBody - body.size() - 1);
        body.insert(body.end(), listing_.pending.begin(),
                    listing_.pending.begin() + static_cast<long>(chunk));
        listing_.pending.erase(0, chunk);
        if (listing_.pending.empty()) {
            listing_.pageOpen = false;
            ++listing_.pagesDone;
        }
        return FinishBody(kContinue, body);
    }
    if (mode_ == Mode::Download) return DownloadContinuation();
    return Complain("continuation outside a listing or download", kBadRequest);
}

// ---- listing ----
//
// The names go out in pages. A page's text is its names joined by ':' and ended by a zero;
// the pages after the first start with ':' so that they join on to what the link holds. The
// link asks for the next page only after a page that took continuation replies, so every
// page but the last is made long enough to need them.

std::string Phone::NextPageText(bool firstPage) {
    std::string text = firstPage ? "" : ":";
    bool any = false;
    while (listing_.nextName < listing_.names.size() && text.size() < kPageText) {
        if (any) text += ':';
        text += listing_.names[listing_.nextName++];
        any = true;
    }
    text += '\0';
    return text;
}

Bytes Phone::StartListing(const Frame& frame, const std::string& folder) {
    if (TakeBusy()) return BusyReply(frame.command);
    ++counters_.listings;
    mode_ = Mode::Listing;
    listing_ = ListingState{};
    listing_.names = store_.List(folder);
    listing_.pending = NextPageText(true);
    return FirstListingPiece(ListingHeader(kList), true);
}

Bytes Phone::NextPage(uint32_t position) {
    if (mode_ != Mode::Listing || listing_.pageOpen) {
        Complain("page request outside a listing", kBadRequest);
    } else if (position + 1 != kPageStep * static_cast<uint32_t>(listing_.pagesDone)) {
        Complain("page request at position " + std::to_string(position) + " after " +
                     std::to_string(listing_.pagesDone) + " pages",
                 kBadRequest);
    }
    Bytes header = ListingHeader(kList);
    if (mode_ != Mode::Listing || listing_.nextName >= listing_.names.size()) {
        // No more names: a 24-byte body, after which the link ends the listing itself.
        mode_ = Mode::Idle;
        header.push_back(0x00);
        return FinishBody(kSuccess, header);
    }
    listing_.pending = NextPageText(false);
    // The link skips to the first ':' at or after body[25]; what stands before it there is
    // ours to choose, so it says where this page starts.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%05u", position);
    header.insert(header.end(), prefix, prefix + std::strlen(prefix));
    return FirstListingPiece(header, false);
}

Bytes Phone::FirstListingPiece(Bytes header, bool firstPage) {
    std::string& text = listing_.pending;
    if (behaviour_.trickleListing) {
        // Long enough that continuations follow, which then never end the page; the ':'s
        // in front of the zero are empty names.
        text.pop_back();
        text.append(kMoreFollows, ':');
        text.push_back('\0');
    }
    if (firstPage && text[0] == '\0') header.push_back(0x00);  // an empty folder
    size_t fixed = header.size() + 1;                          // and the frame end
    if (fixed + text.size() < kMoreFollows) {
        // The whole page fits in a reply short enough to end the listing; only the last
        // page is ever this short.
        header.insert(header.end(), text.begin(), text.end());
        text.clear();
        mode_ = Mode::Idle;
        return FinishBody(kSuccess, header);
    }
    // The zero that ends the page goes in a continuation reply, where the link drops it; a
    // reply this long tells the link that one follows. A page just one byte too short for
    // that gets one more byte in front of its text (a zero at body[22] for the first page,
    // which moves the text one on; a wider prefix on the others).
    if (fixed + text.size() - 1 < kMoreFollows) {
        if (firstPage) {
            header.push_back(0x00);
        } else {
            header.insert(header.begin() + kListingHeader, '0');
        }
    }
    size_t chunk = std::min(text.size() - 1, kMaxBody - header.size() - 1);
    header.insert(header.end(), text.begin(), text.begin() + static_cast<long>(chunk));
    text.erase(0, chunk);
    listing_.pageOpen = true;
    return FinishBody(kContinue, header);
}

// ---- download ----
//
// The first reply is read at offsets the link counts from its own request, so nothing in
// front of the file information may need an escape there: its six frame bytes are zeros.
// The acknowledgement replies are walked, and echo the request's sequence byte, escaped.

Bytes Phone::StartDownload(const Frame& frame) {
    const Bytes& packet = *frame.packet;
    FieldReader fields(packet.data() + frame.fieldsAt, packet.size() - frame.fieldsAt - 1);
    fields.EscapedLe(2);  // frame length; escaped when its low byte is a reserved value
    auto folder = fields.Name();
    auto name = fields.Name();
    mode_ = Mode::Idle;
    if (!folder || !name) return Complain("download request without its names", kBadRequest);
    if (TakeBusy()) return BusyReply(frame.command);
    auto data = store_.Read(*folder, *name);
    if (!data) return NotFoundReply();
    ++counters_.downloads;
    mode_ = Mode::Download;
    download_ = DownloadState{};
    download_.data = std::move(*data);
    download_.folder = *folder;
    download_.name = *name;
    if (behaviour_.splitEscapes) {
        AppendEscapedFitting(download_.escaped, download_.data.data(), download_.data.size(),
                             2 * download_.data.size());
    }
    Bytes frameBytes(6, 0x00);
    if (behaviour_.echoSequence) {
        frameBytes.clear();
        AppendEscaped(frameBytes, frame.sequence);
        frameBytes.insert(frameBytes.end(), 5, 0x00);
    }
    return DownloadReply(kRead, frameBytes);
}

Bytes Phone::Acknowledge(const Frame& frame) {
    const Bytes& packet = *frame.packet;
    FieldReader fields(packet.data() + frame.fieldsAt, packet.size() - frame.fieldsAt - 1);
    fields.EscapedLe(2);  // frame length
    auto folder = fields.Name();
    auto name = fields.Name();
    auto size = fields.EscapedLe(4);
    auto received = fields.EscapedLe(4);
    auto number = fields.EscapedLe(4);
    if (mode_ != Mode::Download) {
        return Complain("acknowledgement outside a download", kBadRequest);
    }
    if (!folder || !name || !size || !received || !number) {
        return Complain("acknowledgement without its fields", kBadRequest);
    }
    DownloadState& d = download_;
    if (*folder != d.folder || *name != d.name || *size != AnnouncedSize() || *received != d.sent ||
        *number != d.acknowledgements + 1 || d.run != 4) {
        Complain("acknowledgement " + std::to_string(*number) + " says " +
                     std::to_string(*received) + " of " + std::to_string(*size) + " bytes after " +
                     std::to_string(d.run) + " continuations; sent " + std::to_string(d.sent) +
                     " of " + std::to_string(d.data.size()),
                 kBadRequest);
    }
    d.acknowledgements = *number;
    d.run = 0;
    Bytes frameBytes;
    AppendEscaped(frameBytes, frame.sequence);
    frameBytes.insert(frameBytes.end(), 5, 0x00);
    return DownloadReply(kAcknowledge, frameBytes);
}

Bytes Phone::DownloadReply(uint8_t command, const Bytes& frameBytes) {
    DownloadState& d = download_;
    Bytes body{0x48, 0x00, 0x00, kFrameStart, kEscape, 0xDF, kFileService, command};
    body.insert(body.end(), frameBytes.begin(), frameBytes.end());
    AppendName(body, d.folder);
    AppendName(body, d.name);
    // File information: the size, then fields the link does not read. Its eighth byte is 0
    // and its ninth is not, which is what lets the link find the data when one byte of the
    // size needed an escape.
    AppendEscapedLe(body, AnnouncedSize(), 4);
    body.insert(body.end(), {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    size_t room = kMaxBody > body.size() + 1 ? kMaxBody - body.size() - 1 : 0;
    AppendDownloadData(body, room);
    bool done = d.sent == d.data.size();
    if (done) mode_ = Mode::Idle;
    return FinishBody(done ? kSuccess : kContinue, body);
}

uint32_t Phone::AnnouncedSize() const {
    if (behaviour_.announcedSize >= 0) return static_cast<uint32_t>(behaviour_.announcedSize);
    return static_cast<uint32_t>(download_.data.size());
}

Bytes Phone::DownloadContinuation() {
    DownloadState& d = download_;
    if (d.run >= 4) Complain("a fifth continuation without an acknowledgement", kBadRequest);
    if (d.sent == d.data.size()) {
        Complain("continuation after the whole file was sent", kBadRequest);
    }
    ++d.run;
    Bytes body = ContinuationHeader();
    AppendDownloadData(body, kMaxBody - body.size() - 1);
    // Stay in download mode even when done: the link may still acknowledge.
    return FinishBody(d.sent == d.data.size() ? kSuccess : kContinue, body);
}

void Phone::AppendDownloadData(Bytes& body, size_t room) {
    DownloadState& d = download_;
    if (!behaviour_.splitEscapes) {
        d.sent += AppendEscapedFitting(body, d.data.data() + d.sent, d.data.size() - d.sent, room);
        return;
    }
    // Take room bytes of the escaped stream, but end right after an escape byte when one
    // starts a pair among the last few: its partner opens the next reply.
    constexpr size_t kSplitWindow = 16;
    size_t take = std::min(room, d.escaped.size() - d.escapedSent);
    size_t end = d.escapedSent + take;
    size_t cut = end;
    for (size_t i = d.escapedSent; i < end;) {
        bool pair = d.escaped[i] == kEscape;
        if (pair && end - i <= kSplitWindow) {
            cut = i + 1;  // keeps searching: the last pair in the window wins
        }
        i += pair ? 2 : 1;
    }
    if (end == d.escaped.size()) {
        // The file's last reply keeps its pairs whole, so the download can end.
        cut = end;
    }
    body.insert(body.end(), d.escaped.begin() + static_cast<long>(d.escapedSent),
                d.escaped.begin() + static_cast<long>(cut));
    d.escapedSent = cut;
    // The file bytes whose escaped form went out whole.
    while (d.wholeEscaped < d.escapedSent) {
        size_t width = d.escaped[d.wholeEscaped] == kEscape ? 2 : 1;
        if (d.wholeEscaped + width > d.escapedSent) break;
        d.wholeEscaped += width;
        ++d.sent;
    }
}

// ---- upload ----
//
// Each block is one frame spread over a first packet and continuation packets. Its escaped
// data is gathered whole and unescaped once the block ends (an escape pair may straddle two
// packets). The file is stored when the final packet (opcode 0x83) arrives.

Bytes Phone::UploadFirst(const Bytes& request) {
    UploadState& u = upload_;
    bool final = request[0] == 0x83;
    if (request.back() != kFrameEnd)
        return Complain("upload packet without frame end", kBadRequest);
    FieldReader fields(request.data() + 9, request.size() - 10);
    auto service = fields.Escaped();
    auto command = fields.Escaped();
    auto sequence = fields.Escaped();
    bool sequenceEscaped = fields.escapedLast();
    auto reserved = fields.EscapedLe(2);
    auto blockFrame = fields.EscapedLe(2);
    auto folder = fields.Name();
    auto name = fields.Name();
    auto total = fields.EscapedLe(4);
    auto offset = fields.EscapedLe(4);
    auto number = fields.EscapedLe(4);
    if (!service || !command || !sequence || !reserved || !blockFrame || !folder || !name ||
        !total || !offset || !number) {
        mode_ = Mode::Idle;
        u = UploadState{};
        return Complain("upload block without its fields", kBadRequest);
    }
    if (*number == 1 || mode_ != Mode::Upload) {
        u = UploadState{};
        u.folder = *folder;
        u.name = *name;
        u.total = *total;
        if (auto path = store_.WritablePath(*folder, *name)) {
            u.writer = std::make_shared<BlockWriter>(*path);
        }
        mode_ = Mode::Upload;
        if (*number != 1) {
            u.failed = true;
            u.failure = "upload starts with block " + std::to_string(*number);
        }
    } else if (*folder != u.folder || *name != u.name || *total != u.total ||
               *number != u.blockNumber + 1 || *offset != u.received) {
        u.failed = true;
        u.failure = "block " + std::to_string(*number) + " at offset " + std::to_string(*offset) +
                    " follows block " + std::to_string(u.blockNumber) + " ending at " +
                    std::to_string(u.received);
    }
    size_t names = folder->size() + name->size();
    u.blockNumber = *number;
    u.blockOffset = *offset;
    u.lastBlock = *command == kWriteLastBlock;
    u.blockData = *blockFrame >= names + 24 ? static_cast<uint32_t>(*blockFrame - names - 24) : 0;
    size_t dataAt = 9 + fields.position();
    u.escaped.assign(request.begin() + static_cast<long>(dataAt), request.end() - 1);
    // The link fills the first packet up to a fixed size (not counting the escape of the
    // sequence byte, which it adds afterwards) unless the whole block fits in it.
    size_t fixedPart = dataAt + 1 - (sequenceEscaped ? 1 : 0);
    size_t room = kUploadFirstPacket > fixedPart ? kUploadFirstPacket - fixedPart : 0;
    return EndUploadPacket(u.escaped.size() < room, final);
}

// A client that gave up on an upload (a reply that came too late, say) goes on with other
// requests. A packet that would end the open block with the wrong number of bytes, and reads
// as a frame of its own, is taken as such a request.
bool Phone::StartsNewRequest(const Bytes& request) const {
    bool framed = request.size() >= 17 && request[6] == kFrameStart && request[7] == kEscape &&
                  request[8] == 0xDF && request.back() == kFrameEnd;
    if (!framed || request.size() - 8 >= kUploadPiece) return false;
    // The block's length once unescaped, were this packet its end.
    size_t length = 0;
    bool partner = false;
    auto count = [&](const uint8_t* from, const uint8_t* to) {
        for (; from < to; ++from) {
            if (partner) {
                partner = false;
            } else {
                partner = *from == kEscape;
                ++length;
            }
        }
    };
    count(upload_.escaped.data(), upload_.escaped.data() + upload_.escaped.size());
    count(request.data() + 7, request.data() + request.size() - 1);
    return length != upload_.blockData;
}

Bytes Phone::UploadContinuation(const Bytes& request) {
    UploadState& u = upload_;
    bool final = request[0] == 0x83;
    if (request.size() < 8 || request[6] != kFrameStart || request.back() != kFrameEnd) {
        u.failed = true;
        u.failure = "malformed continuation packet";
        return EndUploadPacket(true, final);
    }
    size_t piece = request.size() - 8;
    u.escaped.insert(u.escaped.end(), request.begin() + 7, request.end() - 1);
    return EndUploadPacket(piece < kUploadPiece, final);
}

Bytes Phone::EndUploadPacket(bool blockEnds, bool final) {
    UploadState& u = upload_;
    u.blockOpen = !blockEnds;
    if (blockEnds) {
        Bytes data;
        AppendUnescaped(data, u.escaped.data(), u.escaped.size());
        u.escaped.clear();
        if (data.size() != u.blockData && !u.failed) {
            u.failed = true;
            u.failure = "block " + std::to_string(u.blockNumber) + " carries " +
                        std::to_string(data.size()) + " bytes; its frame length says " +
                        std::to_string(u.blockData);
        }
        u.received += data.size();
        if (u.writer && !u.failed) u.writer->Append(std::move(data));
    }
    if (final != (blockEnds && u.lastBlock) && !u.failed) {
        u.failed = true;
        u.failure = final ? "final packet inside a block" : "last block ended without final packet";
    }
    if (!final) {
        if (blockEnds && u.lastBlock) mode_ = Mode::Idle;
        return u.failed ? BareReply(kBadRequest) : BareReply(kContinue);
    }
    mode_ = Mode::Idle;
    u.blockOpen = false;
    if (!u.failed && u.received != u.total) {
        u.failed = true;
        u.failure = "file of " + std::to_string(u.received) + " bytes announced as " +
                    std::to_string(u.total);
    }
    if (u.failed) {
        u.writer.reset();  // and with it the partial file
        return Complain("upload of " + u.name + ": " + u.failure, kBadRequest);
    }
    if (behaviour_.refuseOverwrite && store_.Read(u.folder, u.name)) {
        u.writer.reset();
        return BareReply(kForbidden);
    }
    // Held here so that Reset, which drops the writer, cannot end it before Finish.
    std::shared_ptr<BlockWriter> writer = std::move(u.writer);
    if (!writer || !writer->Finish()) return BareReply(kNotFound);
    ++counters_.uploads;
    return BareReply(kSuccess);
}

// ---- deletion ----

Bytes Phone::Delete(const Frame& frame) {
    const Bytes& packet = *frame.packet;
    FieldReader fields(packet.data() + frame.fieldsAt, packet.size() - frame.fieldsAt - 1);
    auto frameLength = fields.EscapedLe(2);
    auto folder = fields.Name();
    auto name = fields.Name();
    mode_ = Mode::Idle;
    if (!frameLength || !folder || !name) {
        return Complain("delete request without its names", kBadRequest);
    }
    if (TakeBusy()) return BusyReply(frame.command);
    if (!store_.Remove(*folder, *name)) return BareReply(kNotFound);
    ++counters_.deletions;
    return BareReply(kSuccess);
}

}  // namespace sim
