#include "transfer/transfer_dlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "link/connection.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link/phone_link.h"
#include "lists/custom_tones.h"
#include "lists/thumbnail_cache.h"
#include "lists/ui_locks.h"
#include "platform/named_mutex.h"
#include "transfer/drop_file_list.h"
#include "link/java_slots.h"
#include "transfer/progress_text.h"
#include "ui_transfer_dialog.h"

namespace {

// The file bar of the dialog opened last. Touched on the GUI thread only.
QPointer<QProgressBar> fileBar;

CTransferDlg::Observer& TestObserver() {
    static CTransferDlg::Observer observer;
    return observer;
}

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

// The whole of a regular local file, or null: a folder, a device or a file that cannot be read
// is skipped as one that cannot be opened.
Buffer ReadWholeFile(const QString& path, uint32_t* length) {
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    Buffer bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= UINT32_MAX) {
        size_t size = static_cast<size_t>(info.st_size);
        bytes.reset(static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1)));
        size_t got = 0;
        while (bytes && got < size) {
            ssize_t n = ::read(fd, bytes.get() + got, size - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                bytes.reset();
            else
                got += static_cast<size_t>(n);
        }
        *length = static_cast<uint32_t>(size);
    }
    ::close(fd);
    return bytes;
}

// A download's local file: path + ".part" is created before anything is fetched (a file that
// cannot be created costs no transfer) and renamed to path once every byte is on disk, so a
// failure never leaves a short or empty file under the real name.
class PartFile {
  public:
    explicit PartFile(const QString& path)
        : m_target(QFile::encodeName(path)), m_part(m_target + ".part") {
        m_out = std::fopen(m_part.constData(), "wb");
    }
    ~PartFile() {
        if (m_out != nullptr) std::fclose(m_out);
        if (!m_committed) std::remove(m_part.constData());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool IsOpen() const { return m_out != nullptr; }

    // Writes the bytes and gives the file its real name; false (and no file) on any failure.
    bool Commit(const uint8_t* data, size_t size) {
        if (m_out == nullptr) return false;
        bool written = size == 0 || std::fwrite(data, 1, size, m_out) == size;
        written = std::fclose(m_out) == 0 && written;
        m_out = nullptr;
        m_committed = written && std::rename(m_part.constData(), m_target.constData()) == 0;
        return m_committed;
    }

  private:
    QByteArray m_target;
    QByteArray m_part;
    FILE* m_out = nullptr;
    bool m_committed = false;
};

class HeldLock {
  public:
    explicit HeldLock(const char* name) : lock_(UiLock(name)) {}

  private:
    platform::NamedLock lock_;
};

}  // namespace

void UpdateFileProgress(int percent) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    QMetaObject::invokeMethod(
        app,
        [percent] {
            if (fileBar) fileBar->setValue(percent);
        },
        Qt::QueuedConnection);
}

CTransferDlg::CTransferDlg(const QStringList& droppedFiles, int mode, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::TransferDialog), m_droppedFiles(droppedFiles), m_mode(mode) {
    m_ui->setupUi(this);
}

CTransferDlg::CTransferDlg(CDropFileList* names, int mode, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::TransferDialog), m_names(names), m_mode(mode) {
    m_ui->setupUi(this);
}

CTransferDlg::~CTransferDlg() {
    if (m_worker.joinable()) m_worker.join();
}

void CTransferDlg::SetObserver(Observer observer) {
    TestObserver() = std::move(observer);
}

QString CTransferDlg::NameText() const {
    return m_ui->nameEdit1014->text();
}
QString CTransferDlg::StatusText() const {
    return m_ui->statusEdit1015->text();
}
int CTransferDlg::FileBarValue() const {
    return m_ui->fileBar1010->value();
}
int CTransferDlg::BatchBarValue() const {
    return m_ui->batchBar1011->value();
}
QString CTransferDlg::DetailText() const {
    return m_ui->bytesLabel->text();
}

int CTransferDlg::DoModal() {
    if (!OnInitDialog()) return 0;
    exec();
    // The worker's last touch of the dialog was ending it; it returns right after.
    if (m_worker.joinable()) m_worker.join();
    {
        // The link reports to no dialog once this one has ended.
        HeldLock lg(kLockLG);
        SetProgressCallback(nullptr);
    }
    if (!m_failureReportDeferred) ReportFailures();
    return 0;
}

bool CTransferDlg::OnInitDialog() {
    connect(m_ui->cancelButton2, &QPushButton::clicked, this, [this] { OnCancel(); });
    fileBar = m_ui->fileBar1010;
    {
        HeldLock lg(kLockLG);
        SetProgressCallback(UpdateFileProgress);
    }
    m_worker = std::thread(m_mode == kModeDownload ? DownloadWorker : UploadWorker, this);
    return true;
}

void CTransferDlg::OnCancel() {
    m_cancel.store(1);
    if (!m_currentName.isEmpty()) {
        m_ui->bytesLabel->setText(StoppingText(m_currentName, m_secondsLeft));
    }
}

void CTransferDlg::closeEvent(QCloseEvent* event) {
    OnCancel();
    event->ignore();
}

void CTransferDlg::ShowFile(const QString& name, int i, int n) {
    QString status = QString::asprintf("File %d of %d", i + 1, n);
    m_fileIndex = i;
    m_fileCount = n;
    m_fileStart = std::chrono::steady_clock::now();
    m_lastShown = {};
    int batch = BatchPercent(0, 0);
    QMetaObject::invokeMethod(
        this,
        [this, name, status, batch] {
            m_ui->nameEdit1014->setText(name);
            m_ui->statusEdit1015->setText(status);
            m_ui->batchBar1011->setValue(batch);
            m_currentName = name;
            m_secondsLeft = -1;
            if (!m_cancel.load()) m_ui->bytesLabel->setText(QString());
            if (TestObserver()) TestObserver()(*this);
        },
        Qt::BlockingQueuedConnection);
}

int CTransferDlg::BatchPercent(uint64_t done, uint64_t total) const {
    if (m_batchTotal > 0) {
        uint64_t moved = std::min(m_batchDone + done, m_batchTotal);
        return static_cast<int>(moved * 100 / m_batchTotal);
    }
    // A download's sizes come one by one with each file's first reply: every file weighs the
    // same, and the file under way moves the bar by its share.
    double file = total > 0 ? static_cast<double>(std::min(done, total)) / total : 0.0;
    return static_cast<int>(100.0 * (m_fileIndex + file) / std::max(m_fileCount, 1));
}

void CTransferDlg::ShowBytes(uint64_t done, uint64_t total) {
    using namespace std::chrono;
    auto now = steady_clock::now();
    bool last = total > 0 && done >= total;
    if (!last && now - m_lastShown < milliseconds(100)) return;
    m_lastShown = now;
    double seconds = duration<double>(now - m_fileStart).count();
    // The first tenth of a second says too little about the line to promise a time.
    double rate = seconds > 0.1 && done > 0 ? done / seconds : 0.0;
    QString detail = DescribeProgress(done, total, rate);
    int left = SecondsLeft(done, total, rate);
    int batch = BatchPercent(done, total);
    QMetaObject::invokeMethod(
        this,
        [this, detail, left, batch] {
            m_secondsLeft = left;
            m_ui->batchBar1011->setValue(batch);
            if (!m_cancel.load())
                m_ui->bytesLabel->setText(detail);
            else
                m_ui->bytesLabel->setText(StoppingText(m_currentName, left));
        },
        Qt::QueuedConnection);
}

void CTransferDlg::EndDialog(int result) {
    QMetaObject::invokeMethod(
        this, [this, result] { done(result); }, Qt::BlockingQueuedConnection);
}

QString CTransferDlg::FailureText() const {
    if (m_failed.isEmpty()) return QString();
    QString text = m_mode == kModeDownload
                       ? QStringLiteral("These files could not be downloaded from the phone:\n")
                       : QStringLiteral("These files did not reach the phone completely:\n");
    return text + m_failed.join(u'\n');
}

void CTransferDlg::ReportFailures() {
    if (m_failed.isEmpty()) return;
    QMessageBox::warning(parentWidget(), QString::fromLatin1(kTransferFailedCaption),
                         FailureText());
}

void CTransferDlg::UploadWorker(CTransferDlg* dlg) {
    {
        HeldLock thumb(kLockThumb);
        dlg->UploadBatch();
    }
    dlg->EndDialog(0);
}

void CTransferDlg::DownloadWorker(CTransferDlg* dlg) {
    {
        HeldLock thumb(kLockThumb);
        dlg->DownloadBatch();
    }
    dlg->EndDialog(0);
}

void CTransferDlg::UploadBatch() {
    const bool slotMode = m_mode < 0;
    const int slot = ~m_mode;
    JavaInstallSeen seen;
    const int n = static_cast<int>(m_droppedFiles.size());
    for (const QString& path : m_droppedFiles) {
        QFileInfo info(path);
        if (info.isFile()) m_batchTotal += static_cast<uint64_t>(info.size());
    }
    for (int i = 0; i < n; ++i) {
        const QString& path = m_droppedFiles[i];
        uint32_t length = 0;
        Buffer bytes = ReadWholeFile(path, &length);
        if (!bytes) continue;
        QByteArray localPath = QFile::encodeName(path);
        std::string phoneName;
        if (slotMode) {
            std::string extension;
            if (!SlotExtension(localPath.toStdString(), &extension) ||
                !SlotPhoneName(slot, localPath.toStdString(), &phoneName)) {
                continue;
            }
            seen.Note(extension, localPath.toStdString());
        } else {
            int slash = localPath.lastIndexOf('/');
            if (slash < 0) continue;
            phoneName = localPath.mid(slash + 1).toStdString();
        }
        // Slot mode shows the slot file's name; otherwise the file's own, even when a fixed
        // target replaces it on the phone.
        QString fileName = path.section(u'/', -1);
        ShowFile(slotMode ? QString::fromStdString(phoneName) : fileName, i, n);

        LinkResult result;
        {
            HeldLock lg(kLockLG);
            const char* sent =
                m_fixedTarget != nullptr && n == 1 ? m_fixedTarget : phoneName.c_str();
            result = DefaultLink().Put(
                m_phoneFolder, sent, std::span(bytes.get(), length),
                [this](uint64_t done, uint64_t total) { ShowBytes(done, total); });
            PhonePing();
        }
        if (result != LinkResult::Ok) m_failed.append(fileName);
        // The phone makes a new thumbnail for the new picture (also after a broken upload).
        ForgetThumbnail(m_phoneFolder,
                        QByteArray::fromStdString(m_fixedTarget != nullptr && n == 1 ? m_fixedTarget
                                                                                     : phoneName));
        m_batchDone += length;
        bytes.reset();
        if (m_cancel.load()) break;
    }
    if (slotMode && !m_cancel.load()) {
        std::vector<uint8_t> manifest;
        if (seen.NeedsManifest() && !seen.jarPath().empty() &&
            ReadJarManifest(seen.jarPath(), &manifest)) {
            HeldLock lg(kLockLG);
            for (const std::string& name : seen.DerivedFiles(slot)) {
                TransferReport report;
                PhonePutFile(name.c_str(), m_phoneFolder, static_cast<uint32_t>(manifest.size()),
                             manifest.data(), &report);
                PhonePing();
                if (report.outcome != TransferOutcome::Complete) {
                    m_failed.append(QString::fromLatin1(name));
                }
            }
        }
        if (!m_cancel.load()) {
            HeldLock lg(kLockLG);
            ResetJavaIndex();
        }
    }
}

void CTransferDlg::DownloadBatch() {
    const int n = m_names->GetPathCount();
    m_downloaded = QList<bool>(n, false);
    for (int i = 0; i < n; ++i) {
        QString path = m_names->GetPath(i);
        int slash = path.lastIndexOf(u'/');
        if (slash < 0) continue;
        QString localName = path.mid(slash + 1);
        QByteArray phoneName = m_names->GetPhoneName(i);
        if (m_fixedTarget != nullptr) {
            int row = CustomToneRowByName(phoneName.constData());
            if (row < 0) {
                // Not a custom tone: there is no phone path to fetch it from.
                m_failed.append(localName);
                continue;
            }
            phoneName = CustomToneTable()[row].phonePath;
        }
        ShowFile(localName, i, n);

        PartFile local(path);
        if (!local.IsOpen()) {
            m_failed.append(localName);
            if (m_cancel.load()) break;
            continue;
        }
        FileDownload download;
        {
            HeldLock lg(kLockLG);
            download = DefaultLink().Get(
                m_phoneFolder, std::string_view(phoneName.constData(), phoneName.size()),
                [this](uint64_t done, uint64_t total) { ShowBytes(done, total); });
            PhonePing();
        }
        bool whole = download.result == LinkResult::Ok &&
                     local.Commit(download.bytes.data(), download.bytes.size());
        m_downloaded[i] = whole;
        if (!whole) m_failed.append(localName);
        if (m_cancel.load()) break;
    }
}
