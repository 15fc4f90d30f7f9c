/*
 * Opens a phone connection and closes it, and can probe a port without a full handshake. Handshake
 * opens the port through the link's opener and applies its settings. It then asks for the IMEI,
 * switches the phone into its object mode, and sends five stored opening packets in order,
 * reporting progress after each step. Each failure resets the port and returns a code that
 * DescribeConnectFailure turns into text. ProbeForPhone sends only the first command and judges
 * the reply with a bounded read. SendClosingAndClose writes the closing packet and drops the port.
 */
#include "link/connection.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "link/frame.h"
#include "link/operations.h"
#include "link/packet.h"
#include "link/protocol.h"
#include "platform/port_discovery.h"
#include "platform/serial_port.h"

namespace {

using namespace protocol;

// The stored packets. The sequence byte at offset 11 is a placeholder that the exchange
// fills; in the OBEX CONNECT it lands inside the Who value, which the phone accepts.
constexpr uint8_t kObexConnectPacket[16] = {kObexConnect, 0x00, 0x10, 0x11, 0x00, 0x04, 0x00, 0x4A,
                                            0x00,         0x09, 0x4C, 0x69, 0x6E, 0x75, 0x78, 0x00};
// Frame length 16 and the payload "dozuvuv" with its zero.
constexpr std::array<uint8_t, 25> kOpening2 = [] {
    std::array<uint8_t, 25> packet{};
    unsigned at = PutRequestStart(packet.data(), kControlService, 0x81);
    const uint8_t payload[] = {0x10, 0x00, 'd', 'o', 'z', 'u', 'v', 'u', 'v', 0x00};
    for (uint8_t byte : payload) packet[at++] = byte;
    packet[at++] = kFrameEnd;
    SetPacketLengths(packet.data(), at);
    return packet;
}();

constexpr ShortPacket kOpening3 = MakeShortPacket(kControlService, 0x83, 0x00);
constexpr ShortPacket kOpening4 = MakeShortPacket(kFileService, 0x81, 0x00);
constexpr ShortPacket kOpening5 = MakeShortPacket(kFileService, 0x82, 0x00);
constexpr ShortPacket kClosing = MakeShortPacket(kControlService, kCloseCommand, 0x2B);

constexpr uint8_t kAtCgsn[10] = {'A', 'T', '+', 'C', 'G', 'S', 'N', '\r', '\n', 0};
constexpr uint8_t kAtEobex[10] = {'A', 'T', '*', 'E', 'O', 'B', 'E', 'X', '\r', 0};
constexpr int kCgsnReplyLength = 33;
constexpr int kEobexReplyLength = 20;
constexpr int kImeiAt = 10;
constexpr int kImeiMinimumReply = 25;

bool EobexReplyAccepted(const uint8_t* reply) {
    // Bytes other than letters and '*' become spaces, so line ends or zero bytes in the reply
    // cannot cut the text short before strstr. Both the echoed command and the word "CONNECT" must
    // appear. The forced terminator limits the search to the first nineteen bytes.
    char text[kEobexReplyLength];
    for (int i = 0; i < kEobexReplyLength; ++i) {
        char c = static_cast<char>(reply[i]);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        text[i] = letter || c == '*' ? c : ' ';
    }
    text[kEobexReplyLength - 1] = '\0';
    return std::strstr(text, "AT*EOBEX") && std::strstr(text, "CONNECT");
}

ConnectResult CloseWith(LinkState& link, int code, bool answered) {
    // Resetting the port closes it, so every failed handshake after the open leaves the link
    // without a port.
    link.port.reset();
    ConnectResult result;
    result.code = code;
    // answered lets the caller tell a silent device from one that replied wrongly.
    result.answered = answered;
    return result;
}

// Sends a stored packet from a writable copy (the exchange writes the sequence byte into it).
template <size_t N>
ExchangeResult ExchangeCopy(LinkState& link, const uint8_t (&packet)[N], uint8_t* reply,
                            int replyMode) {
    // The stored packets are constexpr and so read-only; the copy gives the exchange a buffer it
    // can write the sequence byte into.
    uint8_t copy[N];
    std::memcpy(copy, packet, N);
    return Exchange(link, copy, N, reply, kReplySize, replyMode);
}

bool Answered(const ExchangeResult& exchange) {
    return exchange.status != ReplyStatus::NoReply;
}

}  // namespace

const char* ConnectionFailureMessage(int code) {
    switch (code) {
        case kPortNotOpened:
            return "Failed to open com port. Check com port setting";
        case kSettingsNotRead:
            return "Failed to get com port. Unknown reason";
        case kSettingsNotApplied:
            return "Failed to set com port. Unknown reason";
        case kNoImei:
            return "Failed to get IMEI number";
        case kNoObex:
            return "Failed to initiate OBEX connection";
        default:
            return nullptr;
    }
}

std::string DescribeConnectFailure(const ConnectResult& result, const std::string& devicePath) {
    const char* message = ConnectionFailureMessage(result.code);
    // A code with no message still yields a bare line break.
    std::string text = std::string(message ? message : "") + "\n";
    // Only a port that did not open gets the second line, with the local device path and the
    // reason it did not open.
    if (result.code != kPortNotOpened) return text;
    std::string local = platform::LocalDevicePath(devicePath);
    return text + "(" + local + ": " + DescribeOpenFailure(result.openError, local) + ")\n";
}

std::string DescribeOpenFailure(platform::OpenError error, const std::string& localPath) {
    std::string text = platform::DescribeOpenError(error);
    if (error == platform::OpenError::Busy) {
        auto holders =
            platform::FindHolders(localPath, platform::SystemRoots::FromEnvironment().proc);
        if (!holders.empty()) text += ": " + platform::DescribeHolders(holders);
    }
    if (error == platform::OpenError::PermissionDenied) {
        std::string hint = platform::PermissionHint(localPath);
        if (!hint.empty()) text += "; " + hint;
    }
    return text;
}

ConnectResult Handshake(LinkState& link, const std::string& devicePath,
                        const std::function<void(int)>& progress) {
    auto report = [&](int percent) {
        if (progress) {
            progress(percent);
        } else {
            ReportProgress(link, percent);
        }
    };
    // State is reset before the open, so any failed attempt leaves an empty IMEI and a fresh
    // sequence.
    link.sequence = 1;
    link.stale = false;
    link.imei[0] = '\0';

    ConnectResult result;
    link.port = link.openPort ? link.openPort(devicePath, &result.openError) : nullptr;
    if (!link.port) {
        result.code = kPortNotOpened;
        return result;
    }
    link.port->SetTimeout(link.timeoutMs);
    if (!link.port->ReadSettings()) return CloseWith(link, kSettingsNotRead, true);
    if (!link.port->ApplyLineSettings()) return CloseWith(link, kSettingsNotApplied, true);
    report(14);

    uint8_t reply[kReplySize];
    ExchangeResult cgsn = ExchangeCopy(link, kAtCgsn, reply, -kCgsnReplyLength);
    // The IMEI is read as the fifteen bytes at offset 10, so at least 10 + 15 = 25 reply bytes are
    // required.
    if (cgsn.length < kImeiMinimumReply) return CloseWith(link, kNoImei, Answered(cgsn));
    char imei[16];
    std::memcpy(imei, reply + kImeiAt, 15);
    imei[15] = '\0';

    ExchangeResult eobex = ExchangeCopy(link, kAtEobex, reply, -kEobexReplyLength);
    if (eobex.length < kEobexReplyLength) return CloseWith(link, kNoObex, Answered(eobex));
    // A full-length reply that lacks the expected words still counts as the phone having answered.
    if (!EobexReplyAccepted(reply)) return CloseWith(link, kNoObex, true);
    // Progress climbs 14, 28, then by 14 per opening packet to 98.
    report(28);

    // What the replies to the opening packets hold is not examined; but a phone that sends
    // nothing at all to one of them has stalled, and every later request would fail too.
    struct Opening {
        const uint8_t* packet;
        unsigned length;
        int percent;
    };
    const Opening openings[] = {{kObexConnectPacket, sizeof kObexConnectPacket, 42},
                                {kOpening2.data(), kOpening2.size(), 56},
                                {kOpening3.bytes, sizeof kOpening3.bytes, 70},
                                {kOpening4.bytes, sizeof kOpening4.bytes, 84},
                                {kOpening5.bytes, sizeof kOpening5.bytes, 98}};
    for (const Opening& opening : openings) {
        // 32 bytes is enough for the longest stored opening, which is 25 bytes.
        uint8_t packet[32];
        std::memcpy(packet, opening.packet, opening.length);
        ExchangeResult opened = Exchange(link, packet, opening.length, reply, sizeof reply, 1);
        // Other reply statuses are accepted, because the replies' content is not checked.
        if (opened.status == ReplyStatus::NoReply || opened.status == ReplyStatus::NotWritten) {
            return CloseWith(link, kNoObex, false);
        }
        report(opening.percent);
    }
    // The IMEI reaches the link only after every opening packet succeeded, so a half-made
    // connection never exposes one.
    std::memcpy(link.imei, imei, sizeof imei);
    result.code = kConnected;
    return result;
}

namespace {

// Reads up to count bytes, each within gapMs of the one before and all of them within totalMs:
// a port's own reads wait afresh for every byte, so a device that keeps trickling would hold a
// search for a time-out per byte.
long ReadWithin(platform::Port& port, uint8_t* data, size_t count, int gapMs, int totalMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    size_t done = 0;
    while (done < count) {
        // Rounding up keeps a fraction of a millisecond left from becoming a zero time-out. With a
        // 1000 ms gap and 2000 ms total, each byte waits at most 1000 ms or whatever remains of
        // the 2 s.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        port.SetTimeout(static_cast<int>(std::min<long long>(gapMs, left.count())));
        long got = port.Read(data + done, 1);
        // A failure after some bytes returns those bytes, so the caller judges what arrived. -1
        // comes only when nothing was read.
        if (got < 0) return done > 0 ? static_cast<long>(done) : -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<long>(done);
}

}  // namespace

ProbeAnswer ProbeForPhone(platform::Port& port, int timeoutMs) {
    port.SetTimeout(timeoutMs);
    if (!port.ReadSettings() || !port.ApplyLineSettings()) return ProbeAnswer::Failed;
    // Bytes already pending are discarded before the command is sent so they are not taken as its
    // reply.
    port.DiscardPending();
    if (port.Write(kAtCgsn, sizeof kAtCgsn) != static_cast<long>(sizeof kAtCgsn)) {
        return ProbeAnswer::Failed;
    }
    uint8_t reply[kCgsnReplyLength];
    long got = ReadWithin(port, reply, sizeof reply, timeoutMs, 2 * timeoutMs);
    if (got < 0) return ProbeAnswer::Failed;
    if (got == 0) return ProbeAnswer::Silent;
    // A reply shorter than the handshake's full 33 bytes is judged no phone, even though the
    // handshake itself accepts 25.
    if (got < kCgsnReplyLength) return ProbeAnswer::NotAPhone;
    for (int i = kImeiAt; i < kImeiAt + 15; ++i) {
        if (reply[i] < '0' || reply[i] > '9') return ProbeAnswer::NotAPhone;
    }
    return ProbeAnswer::Phone;
}

void SendClosingAndClose(LinkState& link) {
    if (link.port) {
        // The write's result is not checked, and the port is released whether or not it succeeded.
        link.port->Write(kClosing.bytes, sizeof kClosing.bytes);
        link.port->Flush();
    }
    link.port.reset();
}
