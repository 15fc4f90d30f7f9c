// One link to one phone: the port, the link lock and the keep-alive thread in one object whose
// operations return how they ended together with the data they own.
//
// Thread safety: every public operation may be called from any thread. Each takes the link
// lock for all its packets, so operations are serialised and the keep-alive ping never falls
// between a request and its reply. LinkLock() lets a caller group several operations (a Java
// install's four uploads) without a ping or another caller in between.
//
// The classic free functions (PhoneConnect, PhoneListFolder, PhoneGetFile, ...) are a thin
// layer over DefaultLink() in link/default_link_functions.h; new code calls a PhoneLink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_types.h"
#include "platform/port.h"

namespace platform {
class NamedMutex;
}

struct LinkState;

class PhoneLink {
  public:
    // opener: how ports are opened (platform::OpenPhonePort when empty; tests pass an in-memory
    // port, zorvak-cli -v a port that logs every byte).
    explicit PhoneLink(PortOpener opener = {});
    // A link over state and a lock that outlive it, as the classic free functions share them.
    PhoneLink(LinkState& shared, platform::NamedMutex* sharedLock);
    // Disconnects (closing packet) when still connected and joins the keep-alive thread.
    ~PhoneLink();
    PhoneLink(const PhoneLink&) = delete;
    PhoneLink& operator=(const PhoneLink&) = delete;

    // The longest a read or write waits for the next byte; applies from the next connect.
    void SetTimeout(int milliseconds);
    int Timeout() const;

    // Opens the port, runs the handshake and starts the keep-alive. Only while not connected.
    // The first step the phone leaves unanswered ends the connect: one time-out, not five.
    // progress receives the specified values 14 ... 100 (the link's ProgressCallback when
    // progress is empty).
    ConnectResult Connect(const std::string& devicePath,
                          const std::function<void(int percent)>& progress = {});
    // Stops and joins the keep-alive, sends the closing packet, closes the port. Safe to call
    // when not connected.
    void Disconnect();
    bool IsOpen() const;
    // Stops the keep-alive until the next connect, so that a test counts only its own
    // requests.
    void PauseKeepAlive();

    // Called on the keep-alive thread, once per connection, when a keep-alive ping went
    // unanswered: the phone stopped answering while nobody else was asking it anything. Once
    // this returns, an earlier handler is neither running nor called again. The handler must
    // not call into this link, nor wait for anything that does. Empty: nobody is told.
    void SetStopHandler(std::function<void()> handler);

    // Why the port did not open on the last connect that ended kPortNotOpened.
    platform::OpenError LastOpenError() const;

    // The IMEI read by the last successful handshake ("" before any).
    std::string Imei() const;

    // Every operation fails fast: once an exchange went unanswered for the time-out it ends
    // with NoReply. After such an exchange the next one first waits for the line to stay quiet
    // for one time-out and drops what arrives, so a late reply never answers a later request.
    // Names are the phone's bytes (link/names.h); one it cannot carry gives BadName unsent. A
    // phone that answers "busy" is pinged and asked again for up to 30 s, then StillBusy.
    LinkResult Ping();
    FolderListing List(std::string_view folder);
    FileDownload Get(std::string_view folder, std::string_view name,
                     const ByteProgress& progress = {});
    LinkResult Put(std::string_view folder, std::string_view name, std::span<const uint8_t> data,
                   const ByteProgress& progress = {});
    LinkResult Delete(std::string_view folder, std::string_view name);

    // Ends the download under way, and any until the next connect, after its exchange in
    // progress, with BrokenOff. Uploads go on: a file cut short on the phone would look whole
    // there. Async-signal-safe: takes no lock.
    void BreakOffDownloads();

    // The link lock (recursive). Hold it to run several operations back to back.
    platform::NamedMutex* LinkLock();

  private:
    // The classic functions start and stop the default link's keep-alive on their own.
    friend void StartKeepAlive();
    friend void StopKeepAlive();
    void StartKeepAliveThread();
    void StopKeepAliveThread();

    struct State;
    std::unique_ptr<State> state_;
};

// Connects as the command-line programs do: a refused "AT*EOBEX" (kNoObex from a phone that
// answered) is tried once more, as the window does; a phone that said nothing is not asked
// again. When the second try fails too, the first failure comes back: it names the cause.
ConnectResult ConnectRetryingRefusal(PhoneLink& link, const std::string& devicePath);
