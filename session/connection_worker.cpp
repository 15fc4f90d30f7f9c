/*
 * Runs each operation through Start on a new std::thread and brings its outcome back by posting
 * queued calls to this object's event loop. Finish posts the last of them, which clears m_busy
 * before emitting. A slot reacting to the signal may therefore start the next operation, and Start
 * joins the old thread, which by then only has to return.
 */
#include "session/connection_worker.h"

#include <QMetaObject>

#include "link/connection.h"
#include "platform/thread.h"

ConnectionWorker::ConnectionWorker(ConnectFunction connect, DisconnectFunction disconnect,
                                   SearchFunction search, ProbeFunction probe, QObject* parent)
    : QObject(parent),
      m_connect(std::move(connect)),
      m_disconnect(std::move(disconnect)),
      m_search(std::move(search)),
      m_probe(std::move(probe)) {}

ConnectionWorker::~ConnectionWorker() {
    Wait();
}

bool ConnectionWorker::StartConnect(const std::string& devicePath) {
    return Start([this, devicePath] {
        auto progress = [this](int percent) { Post([this, percent] { emit Progress(percent); }); };
        ConnectResult result = m_connect(devicePath, progress);
        // Only kNoObex is retried, and only once: a second refusal is what ConnectFinished
        // reports.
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

bool ConnectionWorker::StartProbe(const std::string& devicePath) {
    return Start([this, devicePath] {
        bool phone = m_probe(devicePath);
        Finish([this, devicePath, phone] {
            emit ProbeFinished(QString::fromStdString(devicePath), phone);
        });
    });
}

void ConnectionWorker::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

bool ConnectionWorker::Start(std::function<void()> body) {
    // Only the posted end of the previous operation clears m_busy, so a thread that is still
    // returning is joined here rather than refused.
    if (m_busy) return false;
    Wait();
    if (!platform::StartOwnedThread(&m_thread, std::move(body))) return false;
    m_busy = true;
    return true;
}

void ConnectionWorker::Post(std::function<void()> onOwnerThread) {
    // Because the call is queued on this object, it runs in the owner's event loop, not on the
    // operation's thread.
    QMetaObject::invokeMethod(
        this, [this, call = std::move(onOwnerThread)] { call(); }, Qt::QueuedConnection);
}

void ConnectionWorker::Finish(std::function<void()> emitOutcome) {
    Post([this, emitOutcome = std::move(emitOutcome)] {
        // The operation's thread has nothing left to do but return; it is joined later.
        m_busy = false;
        emitOutcome();
    });
}
