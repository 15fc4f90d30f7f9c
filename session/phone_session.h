// Where the window talks to the phone. The main dialog owns one PhoneSession; everything of the
// window that reaches the phone (the file list and its loaders, Delete, the drop target, the
// drag source, Save to..., Open and the transfer dialog) is given it, and reaches the phone
// only through it: its PhoneLink, the connection worker, the keep-alive's report, the loaders'
// stop request and run token, the thumbnail cache and the three named locks.
//
// Lock order, from the outside in; no thread takes them the other way round:
//   "Thumb"      held by a background thread (loader or transfer worker) for its whole run;
//                the list's StopLoaders takes and releases it to wait for that thread's end.
//   "LG"         held around each phone request (or group of requests) made from the window's
//                side: the GUI thread, a loader, a transfer worker or the connection worker.
//   "Terminate"  guards the loaders' stop request and run token, and is held by a loader while
//                it hands a list change to the GUI thread. Never held together with "LG".
//   link lock    "LGKeepalive", inside the link (link/connection.h).
//
// Threads: construct and destroy on the GUI thread. Link(), the locks, the cache and the
// loader stop members may be used from any thread; Connection() from the owner's thread.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "link/phone_link.h"
#include "session/connection_worker.h"
#include "session/thumbnail_cache.h"

namespace platform {
class NamedMutex;
}
class CTransferDlg;

constexpr const char* kLockLG = "LG";
constexpr const char* kLockThumb = "Thumb";
constexpr const char* kLockTerminate = "Terminate";

class PhoneSession : public QObject {
    Q_OBJECT

  public:
    // opener: how the link opens its port (the serial port when empty).
    explicit PhoneSession(PortOpener opener = {}, QObject* parent = nullptr);
    // Waits for a connect or disconnect still running and lets a link still open go (under
    // "LG"): no event loop is left to hear a disconnect end.
    ~PhoneSession() override;

    PhoneLink& Link() { return m_link; }
    // Connect and Disconnect off the GUI thread, over Link(); the disconnect holds "LG".
    ConnectionWorker& Connection() { return m_connection; }
    const ConnectionWorker& Connection() const { return m_connection; }
    ThumbnailCache& Thumbnails() { return m_thumbnails; }

    // The named locks, created under their names when the session is made. Never null.
    platform::NamedMutex* LockLG() const { return m_lockLG; }
    platform::NamedMutex* LockThumb() const { return m_lockThumb; }
    platform::NamedMutex* LockTerminate() const { return m_lockTerminate; }

    // Asks every loader run started so far to stop after its item in progress: sets the stop
    // request and advances the run token under "Terminate". Any thread holding none of the
    // three locks.
    void RequestLoaderStop();
    // Which loader run may still change the list. Every loader carries the token it was started
    // with, so one started before RequestLoaderStop (even one that has not yet taken "Thumb")
    // is stale from then on. Any thread.
    uint64_t LoaderRunToken() const { return m_loaderRunToken.load(); }
    // Whether the run of token may go on: no stop asked since, token still current. Caller
    // holds "Terminate".
    bool LoaderRunIsCurrent(uint64_t token) const;
    // Clears the stop request as the run of token begins, unless a stop was asked since its job
    // was made: then false, and the run must not start. Caller holds "Thumb", not "Terminate".
    bool BeginLoaderRun(uint64_t token);

    // The IMEI the last successful connect read, kept by the connection worker: asking the
    // link would wait on its lock, which the keep-alive holds for a whole time-out when the
    // phone has gone quiet. GUI thread, after ConnectFinished.
    QString Imei() const { return m_imei; }

    // Lets the link go now, under "LG" (a window that closes, a test done with its phone).
    void Release();

    // Tests: called on the GUI thread each time a transfer dialog of this session has shown a
    // new file.
    using TransferObserver = std::function<void(CTransferDlg&)>;
    void SetTransferObserver(TransferObserver observer) {
        m_transferObserver = std::move(observer);
    }
    const TransferObserver& TransferShown() const { return m_transferObserver; }

  signals:
    // The keep-alive found the phone silent while nobody was asking it anything (once per
    // connection); delivered on the session's thread.
    void KeepAliveUnanswered();

  private:
    ConnectResult Connect(const std::string& devicePath,
                          const std::function<void(int percent)>& progress);
    void Disconnect(bool testFirst);

    PhoneLink m_link;
    platform::NamedMutex* m_lockLG;
    platform::NamedMutex* m_lockThumb;
    platform::NamedMutex* m_lockTerminate;
    int m_loaderStop = 0;  // 1: the running loader is asked to stop; under "Terminate"
    std::atomic<uint64_t> m_loaderRunToken{0};  // written under "Terminate"
    ThumbnailCache m_thumbnails;
    TransferObserver m_transferObserver;
    QString m_imei;                 // the owner's thread
    std::string m_readImei;         // the connect's thread, handed over as it finishes
    ConnectionWorker m_connection;  // last: its thread is joined before the link goes
};
