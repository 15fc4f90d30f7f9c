/*
 * Runs the phone link's connect, disconnect and port search on a thread of their own so that the
 * owner's thread never blocks on the serial line. Each Start* method hands a body to Start, which
 * refuses while m_busy is set and otherwise starts m_thread. The body calls the injected function.
 * It then calls Finish, which queues a call back to the owner's thread. That call joins m_thread,
 * clears m_busy and emits the outcome signal. Progress values take the same queued path. As a
 * result, every signal reaches the owner's thread, and Busy() is false again before the outcome's
 * slot runs.
 */
#include "app/connection_worker.h"

#include <QMetaObject>

#include "link/connection.h"
#include "lists/ui_locks.h"
#include "platform/named_mutex.h"
#include "platform/port_discovery.h"
#include "platform/thread.h"

namespace {

ConnectResult ConnectThroughLink(const std::string& devicePath,
                                 const std::function<void(int)>& progress) {
    return DefaultLink().Connect(devicePath, progress);
}

void DisconnectThroughLink(bool testFirst) {
    // The lock is held over both the test and the disconnect, so nothing else using "LG" can slip
    // in between them.
    platform::NamedLock lg(UiLock(kLockLG));
    // A link whose ping came back short is released too: the user asked to disconnect, and
    // the port must not stay held with its keep-alive running.
    if (testFirst) PhoneIsConnected();
    PhoneDisconnect();
}

PhoneSearch SearchThisMachine() {
    // The search covers the ports and phones this machine reports, and it uses the link's own
    // time-out for each candidate.
    return FindPhone(platform::FindPortsAndPhones(platform::SystemRoots::FromEnvironment()),
                     DefaultLink().Timeout());
}

}  // namespace

// Any function left empty falls back to the real link, so callers and tests can replace just the
// pieces they need.
ConnectionWorker::ConnectionWorker(QObject* parent, ConnectFunction connect,
                                   DisconnectFunction disconnect, SearchFunction search)
    : QObject(parent),
      m_connect(connect ? std::move(connect) : ConnectFunction(&ConnectThroughLink)),
      m_disconnect(disconnect ? std::move(disconnect) : DisconnectFunction(&DisconnectThroughLink)),
      m_search(search ? std::move(search) : SearchFunction(&SearchThisMachine)) {}

// Joins a thread still running, because destroying a joinable std::thread would terminate the
// program.
ConnectionWorker::~ConnectionWorker() {
    Wait();
}

bool ConnectionWorker::StartConnect(const std::string& devicePath) {
    return Start([this, devicePath] {
        // progress is called on the operation's thread, so each value is queued to the owner's
        // thread before Progress is emitted.
        auto progress = [this](int percent) { Post([this, percent] { emit Progress(percent); }); };
        ConnectResult result = m_connect(devicePath, progress);
        // A kNoObex answer is retried exactly once, and the second result is reported, whatever it
        // is.
        if (result.code == kNoObex) result = m_connect(devicePath, progress);
        Finish([this, result] { emit ConnectFinished(result); });
    });
}

bool ConnectionWorker::StartDisconnect(bool testFirst) {
    return Start([this, testFirst] {
        m_disconnect(testFirst);
        Finish([this] { emit DisconnectFinished(); });
    });
}

bool ConnectionWorker::StartFindPhone() {
    return Start([this] {
        PhoneSearch search = m_search();
        Finish([this, search] { emit FindPhoneFinished(search); });
    });
}

void ConnectionWorker::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

bool ConnectionWorker::Start(std::function<void()> body) {
    // Once m_busy is set, only the queued Finish call clears it.
    if (m_busy) return false;
    // m_thread must hold no joinable thread when a new one is placed in it.
    Wait();
    if (!platform::StartOwnedThread(&m_thread, std::move(body))) return false;
    // This cannot race with Finish: Finish's queued call runs on this same thread, which is still
    // inside Start.
    m_busy = true;
    return true;
}

void ConnectionWorker::Post(std::function<void()> onOwnerThread) {
    QMetaObject::invokeMethod(
        this, [this, call = std::move(onOwnerThread)] { call(); }, Qt::QueuedConnection);
}

void ConnectionWorker::Finish(std::function<void()> emitOutcome) {
    Post([this, emitOutcome = std::move(emitOutcome)] {
        // The operation's thread has nothing left to do but return.
        Wait();
        // m_busy is cleared before the emit, so a slot can start the next operation straight away.
        m_busy = false;
        emitOutcome();
    });
}
