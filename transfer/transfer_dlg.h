// The transfer progress dialog (dialog 155). Every transfer between the desktop and the phone
// runs in one modal CTransferDlg: the dialog starts its TransferWorker as it opens, shows what
// the worker reports, and ends when the worker has finished.
//
// Threads: construct, set up and run the dialog on the GUI thread. The worker reaches the
// dialog only through its queued signals; the GUI thread never waits for "Thumb" or "LG" while
// the modal dialog runs (Cancel only sets a flag).
// Locks: callers stop the list loaders before DoModal and hold no lock.
#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "transfer/transfer_worker.h"

class CDropFileList;
class PhoneSession;
class QCloseEvent;
namespace Ui {
class TransferDialog;
}

// Control ids of dialog 155.
constexpr int kIdNameEdit = 1014;
constexpr int kIdFileBar = 1010;
constexpr int kIdStatusEdit = 1015;
constexpr int kIdBatchBar = 1011;

constexpr const char* kTransferFailedCaption =
    QT_TRANSLATE_NOOP("Transfer", "File Transfer Failed");

class CTransferDlg : public QDialog {
    Q_OBJECT

  public:
    // Upload: droppedFiles are local paths; with javaSlot they install into that slot. The
    // batch goes through session, which outlives the dialog.
    CTransferDlg(PhoneSession& session, const QStringList& droppedFiles,
                 std::optional<int> javaSlot, QWidget* parent);
    // Download into the paths of names (read as the dialog is made).
    CTransferDlg(PhoneSession& session, CDropFileList* names, QWidget* parent);
    // The whole phone backed up into folder, or restored from it.
    enum class WholePhone { BackUp, Restore };
    CTransferDlg(PhoneSession& session, WholePhone batch, const QString& folder, QWidget* parent);
    ~CTransferDlg() override;

    // The phone folder of every file ("Audios", "Images", "Videos" or "Java"); a literal.
    void SetPhoneFolder(const char* folder) { m_job.phoneFolder = folder; }
    // Upload: the phone name that replaces a single file's own.
    void SetFixedTarget(const char* target) { m_job.fixedTarget = target; }
    // Upload to a folder: the phone name of each file, in the files' order (empty: its own).
    void SetPhoneNames(const QList<QByteArray>& names) { m_job.phoneNames = names; }
    // Download: the names are custom tones' display names; each is fetched by its phone path.
    void SetCustomTones() { m_job.customTones = true; }

    // Runs the dialog until its worker ends it, then tells the user in one message box about
    // every file that failed (unless DeferFailureReport was called). Returns 0.
    int DoModal();
    // DoModal shows no message; the caller reports FailureText when it suits (a drag-out
    // reports after the drop target has its data).
    void DeferFailureReport() { m_failureReportDeferred = true; }
    // After DoModal: the message about the files that failed, or "" when none did.
    QString FailureText() const;

    // After DoModal: what the batch did.
    bool Cancelled() const { return m_worker && m_worker->CancelRequested(); }
    const QStringList& FailedFiles() const;
    // After an upload: the files the phone took whole.
    int Arrived() const { return m_worker ? m_worker->Arrived() : 0; }
    // After a whole-phone batch: what it did, and the failures that were no file's.
    backup::Tally WholePhoneTally() const {
        return m_worker ? m_worker->WholePhoneTally() : backup::Tally{};
    }
    QStringList BatchProblems() const {
        return m_worker ? m_worker->BatchProblems() : QStringList();
    }
    // After a download: whether path i of the name list was written whole.
    bool Downloaded(int i) const { return m_worker && m_worker->Downloaded(i); }
    // After DoModal: the phone stopped answering and the batch ended there. DoModal then
    // shows no message: the caller says that the phone stopped, with FailureText.
    bool PhoneStopped() const { return m_worker && m_worker->PhoneStopped(); }

    // What the dialog shows (GUI thread).
    QString NameText() const;
    QString StatusText() const;
    int FileBarValue() const;
    int BatchBarValue() const;
    // The bytes done of the file's total, the rate and the time left; after Cancel, what is
    // still to come before the batch stops.
    QString DetailText() const;
    // The whole batch's bytes done of its total (a download: of the sizes known so far), its
    // rate and its time left.
    QString BatchText() const;

  protected:
    virtual bool OnInitDialog();
    // Asks the worker to stop after the file in progress and says so, with the time that
    // file still needs: the link has no way to end a transfer part-way and stay in step with
    // the phone. Cancel, Escape and the close box.
    virtual void OnCancel();
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;

  private:
    void ShowFile(const QString& name, int index, int count, int batchPercent);
    void ShowProgress(const TransferProgress& progress);
    void ReportFailures();

    PhoneSession& m_session;
    std::unique_ptr<Ui::TransferDialog> m_ui;
    TransferJob m_job;
    std::unique_ptr<TransferWorker> m_worker;
    bool m_failureReportDeferred = false;
    // What Cancel names.
    QString m_currentName;
    int m_secondsLeft = -1;
};
