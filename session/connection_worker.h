// Connect, Disconnect and the search for the phone's port off the GUI thread. The worker has no
// widgets: the dialog owns it, starts one operation at a time and hears how it went through
// signals, which are always emitted on the thread that owns the worker (the GUI thread) once the
// operation has done its work.
//
// Threads: every member function runs on the owner's thread. Each operation runs on a
// std::thread of its own that the worker joins when the next operation starts, in Wait or in
// the destructor; no thread outlives the worker. The end of an operation does not join: its
// thread still has to return, and on a busy machine the GUI thread would wait for it to be
// scheduled again.
// Locks: the session's disconnect holds "LG" around the link test and the closing packet; the
// connect takes no lock (no port is open while it runs).
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <thread>

#include "link/find_phone.h"
#include "link/phone_link.h"

class ConnectionWorker : public QObject {
    Q_OBJECT

  public:
    // How a connect is made: devicePath as given to StartConnect, progress receiving the
    // handshake's values 14 ... 100 on the operation's thread. Called on the operation's thread.
    using ConnectFunction = std::function<ConnectResult(
        const std::string& devicePath, const std::function<void(int percent)>& progress)>;
    // How the link is released, tested first when testFirst is set. Called on the operation's
    // thread.
    using DisconnectFunction = std::function<void(bool testFirst)>;

    // How the phone's port is searched for. Called on the operation's thread.
    using SearchFunction = std::function<PhoneSearch()>;
    // Whether a phone answers on devicePath (the handshake's first question only). Called on
    // the operation's thread.
    using ProbeFunction = std::function<bool(const std::string& devicePath)>;

    // The session gives the functions over its own link.
    ConnectionWorker(ConnectFunction connect, DisconnectFunction disconnect, SearchFunction search,
                     ProbeFunction probe, QObject* parent = nullptr);
    // Waits for an operation still running.
    ~ConnectionWorker() override;

    // Starts the handshake; a refused "AT*EOBEX" (kNoObex) is tried once more. False, and
    // nothing started, while an operation runs or no thread could be made.
    bool StartConnect(const std::string& devicePath);
    // Tests the link (unless testFirst is false: a phone known to have stopped answering) and
    // releases it (closing packet, port closed). False while busy.
    bool StartDisconnect(bool testFirst = true);

    // Tries the candidate ports one at a time with the handshake's first command only; blocks
    // the operation's thread for a bounded time per candidate. False while busy.
    bool StartFindPhone();
    // Asks devicePath whether a phone answers there again (after one stopped answering).
    bool StartProbe(const std::string& devicePath);

    bool Busy() const { return m_busy; }
    // Blocks until the running operation (if any) has ended; its signal is still delivered
    // through the event loop.
    void Wait();

  signals:
    void Progress(int percent);
    void ConnectFinished(const ConnectResult& result);
    void DisconnectFinished();
    void FindPhoneFinished(const PhoneSearch& search);
    void ProbeFinished(const QString& devicePath, bool phone);

  private:
    bool Start(std::function<void()> body);
    void Post(std::function<void()> onOwnerThread);
    // Posts the end of the operation: clears Busy, then emits.
    void Finish(std::function<void()> emitOutcome);

    ConnectFunction m_connect;
    DisconnectFunction m_disconnect;
    SearchFunction m_search;
    ProbeFunction m_probe;
    std::thread m_thread;
    bool m_busy = false;
};
