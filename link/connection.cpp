#include "link/connection.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/named_mutex.h"
#include "platform/thread.h"

namespace {

constexpr const char* kLinkLockName = "LGKeepalive";
constexpr int kKeepAliveIntervalMs = 3000;
constexpr int kStopSettleMs = 100;

// The stored packets. The sequence byte at offset 11 is a placeholder that PhoneExchange
// fills; in the OBEX CONNECT it lands inside the Who value, which the phone accepts.
uint8_t obexConnect[16] = {0x80, 0x00, 0x10, 0x11, 0x00, 0x04, 0x00, 0x4A,
                           0x00, 0x09, 0x4C, 0x69, 0x6E, 0x75, 0x78, 0x00};
uint8_t opening2[25] = {0x83, 0x00, 0x19, 0x70, 0x00, 0x16, 0xFF, 0x7D, 0xDF,
                        0x00, 0x81, 0x00, 0x00, 0x00, 0x10, 0x00, 0x64, 0x6F,
                        0x7A, 0x75, 0x76, 0x75, 0x76, 0x00, 0x7E};

// The 17-byte packets differ only in service, command and sequence byte.
struct ShortPacket {
    uint8_t bytes[17];
};
constexpr ShortPacket MakeShortPacket(uint8_t service, uint8_t command, uint8_t sequence) {
    return {{0x83, 0x00, 0x11, 0x70, 0x00, 0x0E, 0xFF, 0x7D, 0xDF, service, command, sequence,
             0x00, 0x00, 0x08, 0x00, 0x7E}};
}
ShortPacket opening3 = MakeShortPacket(0x00, 0x83, 0x00);
ShortPacket opening4 = MakeShortPacket(0x20, 0x81, 0x00);
ShortPacket opening5 = MakeShortPacket(0x20, 0x82, 0x00);
ShortPacket pingPacket = MakeShortPacket(0x00, 0xA1, 0x00);
const ShortPacket closingPacket = MakeShortPacket(0x00, 0x82, 0x2B);

uint8_t atCgsn[10] = {'A', 'T', '+', 'C', 'G', 'S', 'N', '\r', '\n', 0};
uint8_t atEobex[10] = {'A', 'T', '*', 'E', 'O', 'B', 'E', 'X', '\r', 0};
constexpr int kCgsnReplyLength = 33;
constexpr int kEobexReplyLength = 20;

platform::NamedMutex* linkLock = nullptr;
platform::OpenError lastOpenError = platform::OpenError::None;

// Wakes a sleeping keep-alive thread when its connection is closed, so it ends at once
// instead of lingering for the rest of its 3000 ms. Never destroyed: a detached keep-alive
// thread may still be asleep on them when the process exits.
std::mutex& keepAliveSleepGuard = *new std::mutex;
std::condition_variable& keepAliveWake = *new std::condition_variable;

int CloseWith(int code) {
    Link().port.reset();
    return code;
}

bool EobexReplyAccepted(const uint8_t* reply) {
    char text[kEobexReplyLength];
    for (int i = 0; i < kEobexReplyLength; ++i) {
        char c = static_cast<char>(reply[i]);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        text[i] = letter || c == '*' ? c : ' ';
    }
    text[kEobexReplyLength - 1] = '\0';
    return std::strstr(text, "AT*EOBEX") && std::strstr(text, "CONNECT");
}

void KeepAliveThread(uint32_t generation) {
    platform::NamedMutex* lock = platform::OpenNamedMutex(kLinkLockName);
    uint8_t reply[kReplySize];
    for (;;) {
        if (Link().keepAliveGeneration != generation) return;
        lock->Wait();
        if (Link().keepAliveGeneration != generation) {  // stopped while we waited
            lock->Release();
            return;
        }
        PhoneExchange(pingPacket.bytes, sizeof pingPacket.bytes, reply, sizeof reply, 1);
        lock->Release();
        std::unique_lock<std::mutex> sleeping(keepAliveSleepGuard);
        keepAliveWake.wait_for(sleeping, std::chrono::milliseconds(kKeepAliveIntervalMs),
                               [&] { return Link().keepAliveGeneration != generation; });
    }
}

}  // namespace

const char* ConnectionFailureMessage(int code) {
    switch (code) {
        case kPortNotOpened: return "Failed to open com port. Check com port setting";
        case kSettingsNotRead: return "Failed to get com port. Unknown reason";
        case kSettingsNotApplied: return "Failed to set com port. Unknown reason";
        case kNoImei: return "Failed to get IMEI number";
        case kNoObex: return "Failed to initiate OBEX connection";
        default: return nullptr;
    }
}

platform::OpenError LastOpenError() { return lastOpenError; }

platform::NamedMutex* LinkLock() {
    // Operations may be called before the first connect (they then fail in the write), so the
    // lock comes into being on first use rather than leaving callers a null to trip over.
    if (!linkLock) linkLock = platform::CreateNamedMutex(kLinkLockName);
    return linkLock;
}

const char* PhoneImei() { return Link().imei; }

int PhoneConnect(const char* devicePath) {
    LinkState& link = Link();
    link.sequence = 1;

    lastOpenError = platform::OpenError::None;
    link.port = link.openPort(devicePath, &lastOpenError);
    if (!link.port) return kPortNotOpened;
    link.port->SetTimeout(link.timeoutMs);
    if (!link.port->ReadSettings()) return CloseWith(kSettingsNotRead);
    if (!link.port->ApplyLineSettings()) return CloseWith(kSettingsNotApplied);
    ReportProgress(14);

    uint8_t reply[kReplySize];
    if (PhoneExchange(atCgsn, sizeof atCgsn, reply, sizeof reply, -kCgsnReplyLength) < 25) {
        return CloseWith(kNoImei);
    }
    std::memcpy(link.imei, reply + 10, 15);
    link.imei[15] = '\0';

    if (PhoneExchange(atEobex, sizeof atEobex, reply, sizeof reply, -kEobexReplyLength) <
            kEobexReplyLength ||
        !EobexReplyAccepted(reply)) {
        return CloseWith(kNoObex);
    }
    ReportProgress(28);

    // The replies are not examined: the phone's answers to these carry nothing we need.
    PhoneExchange(obexConnect, sizeof obexConnect, reply, sizeof reply, 1);
    ReportProgress(42);
    PhoneExchange(opening2, sizeof opening2, reply, sizeof reply, 1);
    ReportProgress(56);
    PhoneExchange(opening3.bytes, sizeof opening3.bytes, reply, sizeof reply, 1);
    ReportProgress(70);
    PhoneExchange(opening4.bytes, sizeof opening4.bytes, reply, sizeof reply, 1);
    ReportProgress(84);
    PhoneExchange(opening5.bytes, sizeof opening5.bytes, reply, sizeof reply, 1);
    ReportProgress(98);

    StartKeepAlive();
    ReportProgress(100);
    return kConnected;
}

int PhonePing() {
    uint8_t reply[kReplySize];
    platform::NamedLock held(LinkLock());
    return PhoneExchange(pingPacket.bytes, sizeof pingPacket.bytes, reply, sizeof reply, 1);
}

bool PhoneIsConnected() {
    if (!Link().port) return false;
    return PhonePing() != 0;
}

void StartKeepAlive() {
    LinkLock();
    uint32_t generation = ++Link().keepAliveGeneration;
    platform::StartThread([generation] { KeepAliveThread(generation); });
}

void StopKeepAlive() {
    if (!linkLock) return;
    linkLock->Wait();
    {
        std::lock_guard<std::mutex> sleeping(keepAliveSleepGuard);
        ++Link().keepAliveGeneration;
    }
    keepAliveWake.notify_all();
    linkLock->Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(kStopSettleMs));
    linkLock->Wait();
    linkLock->Release();
}

void PhoneDisconnect() {
    StopKeepAlive();
    LinkState& link = Link();
    if (link.port) {
        link.port->Write(closingPacket.bytes, sizeof closingPacket.bytes);
        link.port->Flush();
    }
    link.port.reset();
}
