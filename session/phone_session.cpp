#include "session/phone_session.h"

#include <QMetaObject>

#include "link/connection.h"
#include "link/find_phone.h"
#include "platform/named_mutex.h"
#include "platform/port_discovery.h"
#include "platform/serial_port.h"

PhoneSession::PhoneSession(PortOpener opener, QObject* parent)
    : QObject(parent),
      m_link(std::move(opener)),
      m_lockLG(platform::CreateNamedMutex(kLockLG)),
      m_lockThumb(platform::CreateNamedMutex(kLockThumb)),
      m_lockTerminate(platform::CreateNamedMutex(kLockTerminate)),
      m_connection(
          [this](const std::string& path, const std::function<void(int)>& progress) {
              return Connect(path, progress);
          },
          [this](bool testFirst) { Disconnect(testFirst); },
          [this] { return SearchThisMachine(m_link.Timeout()); },
          [this](const std::string& devicePath) {
              platform::PortCandidate candidate;
              candidate.path = devicePath;
              candidate.device = devicePath.rfind("bluetooth:", 0) == 0
                                     ? devicePath
                                     : platform::LocalDevicePath(devicePath);
              return ProbeCandidate(candidate, m_link.Timeout()).phone;
          }) {
    // Connected before the owner's slots: the IMEI is in place when the owner hears of the
    // connect.
    connect(&m_connection, &ConnectionWorker::ConnectFinished, this,
            [this] { m_imei = QString::fromStdString(m_readImei); });
    // Called on the keep-alive's thread; cleared in the destructor before this object goes.
    m_link.SetStopHandler([this] {
        QMetaObject::invokeMethod(
            this, [this] { emit KeepAliveUnanswered(); }, Qt::QueuedConnection);
    });
}

PhoneSession::~PhoneSession() {
    m_connection.Wait();
    m_link.SetStopHandler({});
    Release();
}

ConnectResult PhoneSession::Connect(const std::string& devicePath,
                                    const std::function<void(int)>& progress) {
    ConnectResult result = m_link.Connect(devicePath, progress);
    // Read here, off the owner's thread; the worker is joined before ConnectFinished is emitted.
    m_readImei = result.code == kConnected ? m_link.Imei() : std::string();
    return result;
}

void PhoneSession::Disconnect(bool testFirst) {
    platform::NamedLock lg(m_lockLG);
    // A link whose ping came back short is released too: the user asked to disconnect, and
    // the port must not stay held with its keep-alive running.
    if (testFirst) m_link.Ping();
    m_link.Disconnect();
}

void PhoneSession::Release() {
    platform::NamedLock lg(m_lockLG);
    m_link.Disconnect();
}

void PhoneSession::RequestLoaderStop() {
    platform::NamedLock terminate(m_lockTerminate);
    m_loaderStop = 1;
    ++m_loaderRunToken;
}

bool PhoneSession::LoaderRunIsCurrent(uint64_t token) const {
    return m_loaderStop == 0 && token == m_loaderRunToken.load();
}

bool PhoneSession::BeginLoaderRun(uint64_t token) {
    platform::NamedLock terminate(m_lockTerminate);
    if (token != m_loaderRunToken.load()) return false;
    m_loaderStop = 0;
    return true;
}
