/*
 * Runs the zorvak-phonesim simulator as a child process for GUI tests and hands over the serial
 * port it prints, and writes a phone's file store and JPEG bytes for it to serve. The two
 * timer-driven helpers, MessageBoxCatcher and BoxAnswerer, close modal message boxes while a test
 * drives the dialog. They only act while an event loop runs, such as a box's own exec or a
 * QSignalSpy wait. The click helpers start a connect, disconnect or loader run and block until its
 * finishing signal arrives.
 */
#include "phone_sim_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#ifndef ZORVAK_PHONESIM
// With no path from the build the macro is empty, so Binary() finds nothing executable and Start()
// reports that the simulator is not built.
#define ZORVAK_PHONESIM ""
#endif

PhoneSim::~PhoneSim() {
    Stop();
}

QString PhoneSim::Binary() {
    QString path = QString::fromUtf8(ZORVAK_PHONESIM);
    return QFileInfo(path).isExecutable() ? path : QString();
}

bool PhoneSim::Start(const QStringList& arguments, QString* error) {
    QString binary = Binary();
    if (binary.isEmpty()) {
        *error = QStringLiteral("zorvak-phonesim is not built");
        return false;
    }
    m_process.setProgram(binary);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(20000)) {
        *error = QStringLiteral("zorvak-phonesim did not start");
        return false;
    }
    // The port arrives as a whole line on stdout, while stderr stays on its own channel for the
    // error text. A read may deliver part of a line, so this waits again until a full line is
    // buffered, allowing up to 20 s for each wait.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(20000)) {
            *error = QStringLiteral("zorvak-phonesim printed no port: ") +
                     QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
    }
    // The first line is the port path, and trimmed() drops its newline. An empty line makes
    // Start() return false and leaves *error unchanged.
    m_port = QString::fromUtf8(m_process.readLine()).trimmed();
    return !m_port.isEmpty();
}

// The destructor also calls this, so a second call, or a call on a process that never started,
// returns at once.
void PhoneSim::Stop() {
    // Asks the process to quit first, and kills it only if it is still running after 5 s.
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Stops at the first failure and leaves the files already written in place. For example,
// "Pictures/" creates root/Pictures, while "Pictures/a.jpg" first creates root/Pictures and then
// writes the bytes.
bool WriteStore(const QString& root, const QList<StoreFile>& files) {
    for (const StoreFile& file : files) {
        QString path = root + '/' + file.path;
        if (path.endsWith('/')) {  // an empty folder
            if (!QDir().mkpath(path)) return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
        QFile out(path);
        // A short write counts as a failure, the same as a file that cannot be opened.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()) {
            return false;
        }
    }
    return true;
}

QByteArray MakeJpeg(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If the save fails, bytes stays empty.
    image.save(&buffer, "JPG");
    return bytes;
}

// The timer has no parent. Deleting it in the destructor also cuts the lambda's connection, so
// Poll never runs on a dead object.
MessageBoxCatcher::MessageBoxCatcher() : m_timer(new QTimer) {
    QObject::connect(m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer->start(20);
}

MessageBoxCatcher::~MessageBoxCatcher() {
    delete m_timer;
}

void MessageBoxCatcher::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // m_caught keeps only the first box. Later boxes are left open for the test to handle.
    if (box == nullptr || m_caught) return;
    m_caught = true;
    title = box->windowTitle();
    text = box->text();
    informativeText = box->informativeText();
    icon = box->icon();
    // A box without an OK button is accepted directly.
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
}

BoxAnswerer::BoxAnswerer(QString answer) : m_timer(new QTimer), m_answer(std::move(answer)) {
    QObject::connect(m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer->start(20);
}

BoxAnswerer::~BoxAnswerer() {
    delete m_timer;
}

// Runs every 20 ms, and each call answers at most one box.
void BoxAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    texts.append(box->text());
    for (QAbstractButton* button : box->buttons()) {
        // Mnemonic ampersands are removed before a case-insensitive substring match, so "&Yes"
        // matches the answer "yes".
        if (button->text().remove(u'&').contains(m_answer, Qt::CaseInsensitive)) {
            button->click();
            return;
        }
    }
    // If no button text matches, the first button in the box's list is clicked.
    box->buttons().first()->click();
}

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include "app/main_dialog.h"
#include "link/connection.h"
#include "link/default_link_functions.h"
#include "lists/category.h"
#include "lists/file_list.h"
#include "platform/named_mutex.h"

namespace {
// A handshake against a silent phone takes a few seconds, one silent after "AT*EOBEX" twenty.
constexpr int kOperationWait = 60000;
}  // namespace

void ClickItem(QListWidget* list, int row) {
    QRect rect = list->visualItemRect(list->item(row));
    // Clicks the centre of the item's rectangle on the viewport, so selection goes through the
    // same mouse path a user takes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void ClickConnect(CMainDlg& dialog, const QString& port) {
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("port_1008"));
    box->setEditText(port);
    // The spy is created before the click so a signal sent during the click is not missed. The
    // test waits only if the dialog is still busy after the click.
    QSignalSpy finished(&dialog, &CMainDlg::ConnectFinished);
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("connect_1000"));
    QTest::mouseClick(button, Qt::LeftButton);
    if (dialog.IsBusy()) finished.wait(kOperationWait);
}

void ClickDisconnect(CMainDlg& dialog) {
    QSignalSpy finished(&dialog, &CMainDlg::DisconnectFinished);
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("disconnect_1001"));
    QTest::mouseClick(button, Qt::LeftButton);
    if (dialog.IsBusy()) finished.wait(kOperationWait);
}

bool WaitForLoader(CFileListCtrl& list, const std::function<void()>& action, int timeout) {
    QSignalSpy finished(&list, &CFileListCtrl::LoaderFinished);
    action();
    // A loader that finished inside action() has already filled the spy, so no wait is needed.
    return !finished.isEmpty() || finished.wait(timeout);
}

bool ShowAndWaitForLoader(CFileListCtrl& list, int category, int timeout) {
    auto show = [&list, category] { list.ShowCategory(category); };
    // Only these three categories have a loader. Any other category is shown and reported as done
    // at once.
    if (category != Images && category != Videos && category != Java) {
        show();
        return true;
    }
    return WaitForLoader(list, show, timeout);
}
