// Connect, Disconnect and the search for the phone's port off the GUI thread. The worker has no
// widgets: the dialog owns it, starts one operation at a time and hears how it went through
// signals, which are always emitted on the thread that owns the worker (the GUI thread), after the
// operation's thread has been joined.
//
// Threads: every member function runs on the owner's thread. Each operation runs on a
// std::thread of its own that the worker joins (at the end of the operation, in Wait or in
// the destructor); no thread outlives the worker.
// Locks: the disconnect holds "LG" around the link test and the closing packet, as the dialog
// did; the connect takes no lock (no port is open while it runs).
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

    // Empty functions use the program's link: DefaultLink().Connect, and PhoneIsConnected
    // (when testing first) then PhoneDisconnect under "LG"; the search tries this machine's
    // serial ports and paired Bluetooth phones as --port auto does, with the link's time-out.
    explicit ConnectionWorker(QObject* parent = nullptr, ConnectFunction connect = {},
                              DisconnectFunction disconnect = {}, SearchFunction search = {});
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

    bool Busy() const { return m_busy; }
    // Blocks until the running operation (if any) has ended; its signal is still delivered
    // through the event loop.
    void Wait();

  signals:
    void Progress(int percent);
    void ConnectFinished(const ConnectResult& result);
    void DisconnectFinished();
    void FindPhoneFinished(const PhoneSearch& search);

  private:
    bool Start(std::function<void()> body);
    void Post(std::function<void()> onOwnerThread);
    // Posts the end of the operation: joins its thread, clears Busy, then emits.
    void Finish(std::function<void()> emitOutcome);

    ConnectFunction m_connect;
    DisconnectFunction m_disconnect;
    SearchFunction m_search;
    std::thread m_thread;
    bool m_busy = false;
};
