// One link to one phone: the port, the link lock and the keep-alive thread in one object whose
// operations return how they ended together with the data they own.
//
// Thread safety: every public operation may be called from any thread. Each takes the link
// lock for all its packets, so operations are serialised and the keep-alive ping never falls
// between a request and its reply. Lock() lets a caller group several operations (a Java
// install's four uploads) without a ping or another caller in between.
//
// The specified free functions (PhoneConnect, PhoneListFolder, PhoneGetFile, ...) are a thin
// layer over DefaultLink(); new code calls a PhoneLink directly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/port.h"

namespace platform {
class NamedMutex;
}

// How an operation ended. "No reply in time", "broken off" and "refused" are kept apart all
// the way up; StoppedAnswering() tells the callers that must give up on the connection.
enum class LinkResult {
    Ok,
    NoReply,       // the phone sent nothing within the time-out
    BrokenOff,     // a reply stopped part-way, or the port failed or vanished
    Refused,       // the phone answered with an error code
    NotFound,      // the phone has no such file
    StillBusy,     // the phone answered "busy" until the busy deadline passed
    Cut,           // a listing reached its upper bound; the names kept are whole
    NotConnected,  // no port is open
    BadName,       // a name the phone cannot carry (encoding, length); nothing was sent
    EmptyFile,     // the phone cannot be given an empty file; nothing was sent
};

// One short lower-case phrase for messages ("the phone did not answer in time").
const char* DescribeLinkResult(LinkResult result);

// True for the results after which the connection is no longer usable (NoReply, BrokenOff).
bool StoppedAnswering(LinkResult result);

// The outcome of a connect: the specified code (kConnected or a failure code of
// link/connection.h) plus what a user needs to know about its cause.
struct ConnectResult {
    int code = 0;
    platform::OpenError openError = platform::OpenError::None;  // for kPortNotOpened
    bool answered = true;  // false when the phone sent nothing at all at the failing step
};

// The names of a folder in the phone's order and encoding (bytes; see link/names.h), with how
// the listing ended. Empty entries are left out. On anything but Ok the names are those that
// arrived whole before the end.
struct FolderListing {
    std::vector<std::string> names;
    LinkResult result = LinkResult::Ok;
};

// A downloaded file. bytes holds the whole file only when result is Ok; otherwise it is empty.
struct FileDownload {
    std::vector<uint8_t> bytes;
    LinkResult result = LinkResult::Ok;
};

// Byte progress of one transfer: done of total file bytes. Called on the operation's thread,
// with the link lock held: it must not call back into the link.
using ByteProgress = std::function<void(uint64_t done, uint64_t total)>;

using PortOpener = std::function<std::unique_ptr<platform::Port>(const std::string& devicePath,
                                                                 platform::OpenError* error)>;

class PhoneLink {
  public:
    // opener: how ports are opened (the serial port when empty; tests pass an in-memory port,
    // zorvak-cli -v a port that logs every byte).
    explicit PhoneLink(PortOpener opener = {});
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

    // The link lock (recursive). Hold it to run several operations back to back.
    platform::NamedMutex* Lock();

  private:
    // The default link shares the specified functions' state and lock "LGKeepalive".
    friend PhoneLink& DefaultLink();
    friend platform::OpenError LastOpenError();
    friend void StartKeepAlive();
    friend void StopKeepAlive();

    struct State;
    std::unique_ptr<State> state_;
};

// Connects as the command-line programs do: a refused "AT*EOBEX" (kNoObex from a phone that
// answered) is tried once more, as the window does; a phone that said nothing is not asked
// again. When the second try fails too, the first failure comes back: it names the cause.
ConnectResult ConnectRetryingRefusal(PhoneLink& link, const std::string& devicePath);

// The link behind the specified free functions; lives until the process ends.
PhoneLink& DefaultLink();
