/*
 * Gives a set of free functions on one process-wide link, each creating its state on first use and
 * never destroying it. Link() holds the state with the phone port opener installed, and
 * DefaultLink() wraps that same state with a named cross-process mutex. The operations that list,
 * delete, get and put files or ping take that mutex for the length of the call. Results are turned
 * into the plain ints, pointers and reports these functions return.
 */
#include "link/default_link_functions.h"

#include <span>
#include <string>

#include "link/operations.h"
#include "link/requests.h"
#include "platform/named_mutex.h"
#include "platform/phone_port.h"

namespace {

constexpr const char* kDefaultLockName = "LGKeepalive";

// The text that PhoneListFolder hands out, valid until the next listing. Never freed.
std::string& SharedListingText() {
    static std::string* text = new std::string;
    return *text;
}

TransferOutcome UploadOutcome(LinkResult result) {
    // Ok becomes Complete, NoReply and BrokenOff become BrokenOff, and any other result becomes
    // Refused.
    switch (result) {
        case LinkResult::Ok:
            return TransferOutcome::Complete;
        case LinkResult::NoReply:
        case LinkResult::BrokenOff:
            return TransferOutcome::BrokenOff;
        default:
            return TransferOutcome::Refused;
    }
}

}  // namespace

LinkState& Link() {
    static LinkState* state = [] {
        auto* made = new LinkState();
        made->openPort = platform::OpenPhonePort;
        return made;
    }();
    return *state;
}

PhoneLink& DefaultLink() {
    // Never destroyed: the free functions may be called from static destructors, and the
    // listing text they hand out stays valid to the end.
    static PhoneLink* link = new PhoneLink(Link(), platform::CreateNamedMutex(kDefaultLockName));
    return *link;
}

void SetProgressCallback(ProgressCallback callback) {
    Link().progress = callback;
}

int PhoneExchange(uint8_t* packet, unsigned length, uint8_t* reply, size_t replyCapacity,
                  int replyMode) {
    // Takes no lock itself and returns only the reply length.
    return Exchange(Link(), packet, length, reply, replyCapacity, replyMode).length;
}

int PhoneConnect(const char* devicePath) {
    return DefaultLink().Connect(devicePath).code;
}

platform::OpenError LastOpenError() {
    return DefaultLink().LastOpenError();
}

void PhoneDisconnect() {
    DefaultLink().Disconnect();
}

bool PhoneIsConnected() {
    // With no port, this returns false without taking the lock or sending anything.
    if (!Link().port) return false;
    return PhonePing() != 0;
}

int PhonePing() {
    platform::NamedLock held(LinkLock());
    return SendPing(Link()).length;
}

void StartKeepAlive() {
    DefaultLink().StartKeepAliveThread();
}

void StopKeepAlive() {
    DefaultLink().StopKeepAliveThread();
}

platform::NamedMutex* LinkLock() {
    return DefaultLink().LinkLock();
}

const char* PhoneImei() {
    return Link().imei;
}

char* PhoneListFolder(const char* folder) {
    std::string& shared = SharedListingText();
    platform::NamedLock held(LinkLock());
    // The mutex is held while the shared text is filled, and the returned pointer stays valid
    // until the next PhoneListFolder call overwrites it.
    shared.assign(ReadFolderListing(Link(), folder).text);
    return shared.data();
}

int PhoneDeleteFile(const char* folder, const char* file) {
    platform::NamedLock held(LinkLock());
    return DeleteOnPhone(Link(), folder, file) == LinkResult::Ok ? 1 : 0;
}

uint8_t* PhoneGetFile(const char* file, const char* folder, uint32_t* size,
                      TransferReport* report) {
    platform::NamedLock held(LinkLock());
    DownloadRun run = DownloadFromPhone(Link(), folder, file, {});
    *size = run.size;
    if (report) *report = run.report;
    // Ownership of the downloaded buffer passes to the caller.
    return run.buffer.release();
}

int PhonePutFile(const char* file, const char* folder, uint32_t length, const uint8_t* data,
                 TransferReport* report) {
    platform::NamedLock held(LinkLock());
    UploadRun run = UploadToPhone(Link(), folder, file, std::span<const uint8_t>(data, length), {});
    if (report) {
        report->bytes = run.sent;
        report->outcome = UploadOutcome(run.result);
    }
    return 1;
}
