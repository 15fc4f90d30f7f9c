/*
 * A modal progress dialog wrapped around a TransferWorker. Each constructor fills a TransferJob:
 * uploaded files, a download list, or a whole-phone batch. DoModal creates and starts the worker
 * in OnInitDialog. The worker's FileStarted, Progress and Finished signals then drive ShowFile,
 * ShowProgress and the dialog's end. Cancel, Escape and the close box only ask the worker to stop
 * after its current file. The results are read from the worker once DoModal returns.
 */
#include "transfer/transfer_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <algorithm>

#include "session/phone_session.h"
#include "transfer/drop_file_list.h"
#include "transfer/progress_text.h"
#include "ui_transfer_dialog.h"

namespace {

// Wide enough for the caption in a window manager's title bar, beside its icon and buttons
// (which the window cannot measure): a cut caption reads "File Transfer...ess".
void MakeRoomForTitle(QDialog& dialog) {
    constexpr int kTitleBarExtras = 160;
    const int titleWidth = dialog.fontMetrics().horizontalAdvance(dialog.windowTitle());
    // The allowance is added to the caption's measured width, and a larger minimum width already
    // set is kept.
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), titleWidth + kTitleBarExtras));
}

}  // namespace

CTransferDlg::CTransferDlg(PhoneSession& session, const QStringList& droppedFiles,
                           std::optional<int> javaSlot, QWidget* parent)
    : QDialog(parent), m_session(session), m_ui(new Ui::TransferDialog) {
    m_ui->setupUi(this);
    MakeRoomForTitle(*this);
    m_job.javaSlot = javaSlot;
    m_job.uploads = droppedFiles;
}

CTransferDlg::CTransferDlg(PhoneSession& session, CDropFileList* names, QWidget* parent)
    : QDialog(parent), m_session(session), m_ui(new Ui::TransferDialog) {
    m_ui->setupUi(this);
    MakeRoomForTitle(*this);
    // The paths and phone names are copied now, so the name list need not outlive the dialog.
    // Index i names the same file in both lists, which Downloaded(i) relies on.
    m_job.download = true;
    for (int i = 0; i < names->GetPathCount(); ++i) {
        m_job.downloadPaths.append(names->GetPath(i));
        m_job.phoneNames.append(names->GetPhoneName(i));
    }
}

CTransferDlg::CTransferDlg(PhoneSession& session, WholePhone batch, const QString& folder,
                           QWidget* parent)
    : QDialog(parent), m_session(session), m_ui(new Ui::TransferDialog) {
    m_ui->setupUi(this);
    MakeRoomForTitle(*this);
    // A restore leaves download false, so its failures are reported as files that did not reach
    // the phone.
    m_job.download = batch == WholePhone::BackUp;
    m_job.wholePhoneFolder = folder;
}

// The worker (declared last) is joined before the form goes.
CTransferDlg::~CTransferDlg() = default;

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
QString CTransferDlg::BatchText() const {
    return m_ui->batchLabel->text();
}

int CTransferDlg::DoModal() {
    // If the worker does not start, the dialog is never shown and no failure is reported.
    if (!OnInitDialog()) return 0;
    exec();
    // The worker's last signal ended the dialog; it returns right after.
    m_worker->Wait();
    // No box appears when the caller deferred the report or the phone stopped; in both cases the
    // caller reports instead.
    if (!m_failureReportDeferred && !PhoneStopped()) ReportFailures();
    return 0;
}

bool CTransferDlg::OnInitDialog() {
    connect(m_ui->cancelButton2, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The worker is made here rather than in a constructor, so the setters called before DoModal
    // have filled m_job by the time the worker is given it.
    m_worker = std::make_unique<TransferWorker>(m_session, m_job);
    connect(m_worker.get(), &TransferWorker::FileStarted, this, &CTransferDlg::ShowFile);
    connect(m_worker.get(), &TransferWorker::Progress, this, &CTransferDlg::ShowProgress);
    // Finished is the only way the dialog closes, since reject and closeEvent only ask the worker
    // to cancel.
    connect(m_worker.get(), &TransferWorker::Finished, this, [this] { done(0); });
    return m_worker->Start();
}

void CTransferDlg::OnCancel() {
    if (m_worker) m_worker->Cancel();
    // Before the first file starts there is no name yet, so the label stays as it is.
    if (!m_currentName.isEmpty()) {
        m_ui->bytesLabel->setText(StoppingText(m_currentName, m_secondsLeft));
    }
}

void CTransferDlg::closeEvent(QCloseEvent* event) {
    OnCancel();
    // The close is ignored, so the window stays open until the worker finishes.
    event->ignore();
}

void CTransferDlg::ShowFile(const QString& name, int index, int count, int batchPercent) {
    m_ui->nameEdit1014->setText(name);
    m_ui->statusEdit1015->setText(
        QCoreApplication::translate("Transfer", "File %1 of %2").arg(index + 1).arg(count));
    m_ui->batchBar1011->setValue(batchPercent);
    // Each file resets the file bar and the time left, and after Cancel the stopping text stays in
    // place.
    m_ui->fileBar1010->setValue(0);
    m_currentName = name;
    m_secondsLeft = -1;
    if (!Cancelled()) m_ui->bytesLabel->setText(QString());
    if (m_session.TransferShown()) m_session.TransferShown()(*this);
    // The worker is told that this file is now on screen.
    m_worker->FileShown();
}

void CTransferDlg::ShowProgress(const TransferProgress& progress) {
    // Done is clamped to total so the bar never passes 100, and an unknown total shows 0. For
    // example, 4096 of 9216 bytes gives 44.
    int percent =
        progress.total > 0
            ? static_cast<int>(std::min(progress.done, progress.total) * 100 / progress.total)
            : 0;
    m_ui->fileBar1010->setValue(percent);
    m_ui->batchBar1011->setValue(progress.batchPercent);
    // The time left is kept so that Cancel can name it.
    m_secondsLeft = SecondsLeft(progress.done, progress.total, progress.bytesPerSecond);
    m_ui->bytesLabel->setText(
        Cancelled() ? StoppingText(m_currentName, m_secondsLeft)
                    : DescribeProgress(progress.done, progress.total, progress.bytesPerSecond));
    m_ui->batchLabel->setText(DescribeBatch(progress.batchDone, progress.batchTotal,
                                            progress.batchTotalKnown,
                                            progress.batchBytesPerSecond));
}

const QStringList& CTransferDlg::FailedFiles() const {
    // Without a worker, a static empty list keeps the returned reference valid.
    static const QStringList none;
    return m_worker ? m_worker->FailedFiles() : none;
}

QString CTransferDlg::FailureText() const {
    if (FailedFiles().isEmpty()) return QString();
    // The wording follows the direction of the job, so a restore uses the upload text.
    QString text = m_job.download
                       ? QCoreApplication::translate(
                             "Transfer", "These files could not be downloaded from the phone:\n")
                       : QCoreApplication::translate(
                             "Transfer", "These files did not reach the phone completely:\n");
    return text + FailedFiles().join(u'\n');
}

void CTransferDlg::ReportFailures() {
    if (FailedFiles().isEmpty()) return;
    QMessageBox::warning(parentWidget(),
                         QCoreApplication::translate("Transfer", kTransferFailedCaption),
                         FailureText());
}
