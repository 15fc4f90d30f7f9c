/*
 * Runs one link to a phone through a State that holds the link data and the link lock (owned, or
 * borrowed from the caller), the keep-alive thread and the stop handler. Each file operation takes
 * the link lock for its whole exchange and answers NotConnected when no port is open. Connect runs
 * the handshake under the lock and starts the keep-alive only after it succeeds. The keep-alive
 * pings every three seconds, but only when it can get the lock without waiting. Disconnect and the
 * destructor stop and join that thread before they take the lock to send the closing packet.
 */
#include "link/phone_link.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "link/connection.h"
#include "link/frame.h"
#include "link/operations.h"
#include "link/requests.h"
#include "platform/named_mutex.h"
#include "platform/phone_port.h"

namespace {

// The pause between keep-alive pings, counted from the end of one ping; a stop request cuts it
// short.
constexpr int kKeepAliveIntervalMs = 3000;
// How often a keep-alive that waits for the link lock looks whether it was told to stop, so
// that a caller holding the lock can still stop and join it.
constexpr int kLockPollMs = 100;

}  // namespace

// The owned pointers stay empty for a link built over shared state, so every method goes through
// link and lock, never through the owned ones.
struct PhoneLink::State {
    LinkState* link = nullptr;
    std::unique_ptr<LinkState> ownedLink;
    platform::NamedMutex* lock = nullptr;
    std::unique_ptr<platform::NamedMutex> ownedLock;
    platform::OpenError lastOpenError = platform::OpenError::None;

    std::mutex keepAliveControl;  // serialises starting and stopping the thread
    // Guards keepAliveStop and pairs with keepAliveWake, so a stop wakes a sleeping thread at
    // once.
    std::mutex keepAliveGuard;
    std::condition_variable keepAliveWake;
    bool keepAliveStop = false;  // guarded by keepAliveGuard
    // Joinable from StartKeepAlive until the next stop joins it.
    std::thread keepAlive;
    // Guards stopHandler and stopTold; held while the handler runs.
    std::mutex stopHandlerGuard;
    std::function<void()> stopHandler;
    bool stopTold = false;  // the handler heard of this connection's stop

    bool StopRequested() {
        std::lock_guard<std::mutex> guard(keepAliveGuard);
        return keepAliveStop;
    }

    // Sleeps up to milliseconds; true when told to stop meanwhile.
    bool SleepUnlessStopped(int milliseconds) {
        // wait_for with a predicate returns the predicate's value, so a spurious wake-up keeps
        // waiting and a stop set before the call returns true without any sleep.
        std::unique_lock<std::mutex> guard(keepAliveGuard);
        return keepAliveWake.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                      [this] { return keepAliveStop; });
    }

    void KeepAliveLoop() {
        for (;;) {
            // Never blocks on the link lock: whoever holds it may be about to stop this thread.
            if (!lock->TryWait()) {
                if (SleepUnlessStopped(kLockPollMs)) return;
                continue;
            }
            // Checked again once the lock is held, so a stop that came while the loop slept or
            // polled sends no further ping.
            if (StopRequested()) {
                lock->Release();
                return;
            }
            LinkResult pinged = ResultOf(*link, SendPing(*link));
            // Released before the handler is told and before the pause, so other operations get
            // the link for the three seconds between pings.
            lock->Release();
            if (StoppedAnswering(pinged)) TellStopped();
            if (SleepUnlessStopped(kKeepAliveIntervalMs)) return;
        }
    }

    // Once per connection: the phone may stay silent for every later ping.
    void TellStopped() {
        std::lock_guard<std::mutex> guard(stopHandlerGuard);
        // stopTold is reset only by StartKeepAlive, so a phone that stays silent is reported once
        // per connection; with no handler set, stopTold stays false.
        if (stopTold || !stopHandler) return;
        stopTold = true;
        // Runs with stopHandlerGuard held, which is why SetStopHandler waits until a running
        // handler has returned.
        stopHandler();
    }

    void StartKeepAlive() {
        std::lock_guard<std::mutex> control(keepAliveControl);
        // Stops a thread left from an earlier connect first: assigning a new std::thread over a
        // joinable one would call std::terminate.
        StopKeepAliveLocked();
        {
            std::lock_guard<std::mutex> guard(stopHandlerGuard);
            stopTold = false;
        }
        // The thread uses this State, so it must be joined before State goes; the destructor's
        // Disconnect does that.
        keepAlive = std::thread([this] { KeepAliveLoop(); });
    }

    // Safe with or without the link lock held by the caller.
    void StopKeepAlive() {
        std::lock_guard<std::mutex> control(keepAliveControl);
        StopKeepAliveLocked();
    }

    void StopKeepAliveLocked() {
        {
            std::lock_guard<std::mutex> guard(keepAliveGuard);
            keepAliveStop = true;
        }
        keepAliveWake.notify_all();
        // A thread inside a ping is joined only after the ping ends; a poll or a pause ends at
        // once on the notify.
        if (keepAlive.joinable()) keepAlive.join();
        // Cleared after the join, so the next StartKeepAlive's thread does not see an old stop and
        // return at once.
        std::lock_guard<std::mutex> guard(keepAliveGuard);
        keepAliveStop = false;
    }
};

// Owns its state and its lock; an empty opener falls back to the platform's phone port.
PhoneLink::PhoneLink(PortOpener opener) : state_(std::make_unique<State>()) {
    state_->ownedLink = std::make_unique<LinkState>();
    state_->link = state_->ownedLink.get();
    state_->link->openPort = opener ? std::move(opener) : PortOpener(platform::OpenPhonePort);
    state_->ownedLock = std::make_unique<platform::NamedMutex>();
    state_->lock = state_->ownedLock.get();
}

// Borrows both, so the caller must keep them alive as long as this link and its keep-alive thread.
PhoneLink::PhoneLink(LinkState& shared, platform::NamedMutex* sharedLock)
    : state_(std::make_unique<State>()) {
    state_->link = &shared;
    state_->lock = sharedLock;
}

PhoneLink::~PhoneLink() {
    Disconnect();
}

void PhoneLink::SetTimeout(int milliseconds) {
    platform::NamedLock held(state_->lock);
    state_->link->timeoutMs = milliseconds;
}

int PhoneLink::Timeout() const {
    platform::NamedLock held(state_->lock);
    return state_->link->timeoutMs;
}

ConnectResult PhoneLink::Connect(const std::string& devicePath,
                                 const std::function<void(int)>& progress) {
    ConnectResult result;
    {
        platform::NamedLock held(state_->lock);
        // Cleared before the handshake, so a BreakOffDownloads from the last connection does not
        // end this connection's downloads.
        state_->link->breakOff.store(false);
        result = Handshake(*state_->link, devicePath, progress);
        state_->lastOpenError = result.openError;
    }
    // A failed connect starts no keep-alive and reports no 100 percent.
    if (result.code != kConnected) return result;
    state_->StartKeepAlive();
    // The final 100 goes to the caller's callback when one was given, otherwise to the link's own
    // progress reporting.
    if (progress) {
        progress(100);
    } else {
        ReportProgress(*state_->link, 100);
    }
    return result;
}

void PhoneLink::Disconnect() {
    // Joined before the lock is taken, so no ping can follow the closing packet.
    state_->StopKeepAlive();
    platform::NamedLock held(state_->lock);
    SendClosingAndClose(*state_->link);
}

void PhoneLink::PauseKeepAlive() {
    state_->StopKeepAlive();
}

bool PhoneLink::IsOpen() const {
    platform::NamedLock held(state_->lock);
    return state_->link->port != nullptr;
}

std::string PhoneLink::Imei() const {
    platform::NamedLock held(state_->lock);
    return state_->link->imei;
}

void PhoneLink::SetStopHandler(std::function<void()> handler) {
    // Waits for a running handler to return before replacing it.
    std::lock_guard<std::mutex> guard(state_->stopHandlerGuard);
    state_->stopHandler = std::move(handler);
}

platform::OpenError PhoneLink::LastOpenError() const {
    platform::NamedLock held(state_->lock);
    return state_->lastOpenError;
}

LinkResult PhoneLink::Ping() {
    platform::NamedLock held(state_->lock);
    // Without an open port, nothing is sent.
    if (!state_->link->port) return LinkResult::NotConnected;
    return ResultOf(*state_->link, SendPing(*state_->link));
}

FolderListing PhoneLink::List(std::string_view folder) {
    platform::NamedLock held(state_->lock);
    FolderListing listing;
    if (!state_->link->port) {
        listing.result = LinkResult::NotConnected;
        return listing;
    }
    // Names are split from whatever text was read, even when text.result is not Ok.
    ListingText text = ReadFolderListing(*state_->link, folder);
    listing.result = text.result;
    listing.names = SplitListing(text.text, text.lastNameWhole);
    return listing;
}

FileDownload PhoneLink::Get(std::string_view folder, std::string_view name,
                            const ByteProgress& progress) {
    platform::NamedLock held(state_->lock);
    FileDownload download;
    if (!state_->link->port) {
        download.result = LinkResult::NotConnected;
        return download;
    }
    DownloadRun run = DownloadFromPhone(*state_->link, folder, name, progress);
    download.result = run.result;
    // Bytes are copied out only on Ok; any other result comes back with no bytes.
    if (run.result == LinkResult::Ok && run.buffer) {
        try {
            download.bytes.assign(run.buffer.get(), run.buffer.get() + run.size);
        } catch (const std::bad_alloc&) {
            download.result = LinkResult::TooLarge;
        }
    }
    return download;
}

LinkResult PhoneLink::Put(std::string_view folder, std::string_view name,
                          std::span<const uint8_t> data, const ByteProgress& progress) {
    platform::NamedLock held(state_->lock);
    if (!state_->link->port) return LinkResult::NotConnected;
    return UploadToPhone(*state_->link, folder, name, data, progress).result;
}

LinkResult PhoneLink::Delete(std::string_view folder, std::string_view name) {
    platform::NamedLock held(state_->lock);
    if (!state_->link->port) return LinkResult::NotConnected;
    return DeleteOnPhone(*state_->link, folder, name);
}

void PhoneLink::BreakOffDownloads() {
    // Only an atomic store, so it can run while a download holds the link lock.
    state_->link->breakOff.store(true);
}

platform::NamedMutex* PhoneLink::LinkLock() {
    return state_->lock;
}

ConnectResult ConnectRetryingRefusal(PhoneLink& link, const std::string& devicePath) {
    ConnectResult first = link.Connect(devicePath);
    // Only a refusal from a phone that answered is retried; any other result, success included,
    // returns at once.
    if (first.code != kNoObex || !first.answered) return first;
    ConnectResult second = link.Connect(devicePath);
    // Example: first try kNoObex with an answer, second try kPortNotOpened; the first result comes
    // back.
    return second.code == kConnected ? second : first;
}

void PhoneLink::StartKeepAliveThread() {
    state_->StartKeepAlive();
}

void PhoneLink::StopKeepAliveThread() {
    state_->StopKeepAlive();
}
