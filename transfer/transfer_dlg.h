// The transfer progress dialog (dialog 155) and its workers. Every transfer between the desktop
// and the phone runs in one modal CTransferDlg: the dialog starts one worker thread as it
// opens, the worker copies the batch file by file and ends the dialog.
//
// Threads: construct, set up and run the dialog on the GUI thread. The worker updates the
// dialog through blocking queued calls to the GUI thread; this is safe because the GUI thread
// never waits for "Thumb" or "LG" while the modal dialog runs (OnCancel only sets a flag).
// Locks: the worker holds "Thumb" for its whole run and "LG" around each phone operation with
// the ping after it; callers stop the list loaders before DoModal and hold no lock.
#pragma once

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class CDropFileList;
class QCloseEvent;
namespace Ui {
class TransferDialog;
}

// Control ids of dialog 155.
constexpr int kIdNameEdit = 1014;
constexpr int kIdFileBar = 1010;
constexpr int kIdStatusEdit = 1015;
constexpr int kIdBatchBar = 1011;

// Mode values: download, plain upload; a negative value is an upload into Java slot ~value.
constexpr int kModeDownload = 1;
constexpr int kModeUpload = 0;
constexpr int SlotMode(int slot) {
    return ~slot;
}

// The progress callback a transfer dialog installs. Any thread; moves the file bar of the
// dialog opened last through a queued call to the GUI thread, and does nothing once that
// dialog is gone.
void UpdateFileProgress(int percent);

constexpr const char* kTransferFailedCaption = "File Transfer Failed";

class CTransferDlg : public QDialog {
    Q_OBJECT

  public:
    // Upload: droppedFiles are local paths; mode kModeUpload or SlotMode(slot).
    CTransferDlg(const QStringList& droppedFiles, int mode, QWidget* parent);
    // Download into the paths of names (owned by the caller); mode kModeDownload.
    CTransferDlg(CDropFileList* names, int mode, QWidget* parent);
    ~CTransferDlg() override;

    // The phone folder of every file ("Audios", "Images", "Videos" or "Java"); a literal.
    void SetPhoneFolder(const char* folder) { m_phoneFolder = folder; }
    // Upload: the phone name that replaces a single file's own. Download: set (to any text)
    // makes the worker fetch custom tones by their phone paths.
    void SetFixedTarget(const char* target) { m_fixedTarget = target; }

    // Runs the dialog until its worker ends it, then tells the user in one message box about
    // every file that failed (unless DeferFailureReport was called). Returns 0.
    int DoModal();
    // DoModal shows no message; the caller reports FailureText when it suits (a drag-out
    // reports after the drop target has its data).
    void DeferFailureReport() { m_failureReportDeferred = true; }
    // After DoModal: the message about the files that failed, or "" when none did.
    QString FailureText() const;

    // After DoModal: what the batch did.
    bool Cancelled() const { return m_cancel.load() != 0; }
    const QStringList& FailedFiles() const { return m_failed; }
    // After a download: whether path i of the name list was written whole.
    bool Downloaded(int i) const { return i >= 0 && i < m_downloaded.size() && m_downloaded[i]; }

    // What the dialog shows (GUI thread).
    QString NameText() const;
    QString StatusText() const;
    int FileBarValue() const;
    int BatchBarValue() const;
    // The bytes done of the file's total, the rate and the time left; after Cancel, what is
    // still to come before the batch stops.
    QString DetailText() const;

    // Tests: called on the GUI thread each time the worker has shown a new file.
    using Observer = std::function<void(CTransferDlg&)>;
    static void SetObserver(Observer observer);

  protected:
    virtual bool OnInitDialog();
    // Asks the worker to stop after the file in progress and says so, with the time that
    // file still needs: the link has no way to end a transfer part-way and stay in step with
    // the phone. Cancel, Escape and the close box.
    virtual void OnCancel();
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;

  private:
    static void UploadWorker(CTransferDlg* dlg);
    static void DownloadWorker(CTransferDlg* dlg);
    // The worker's run while it holds "Thumb".
    void UploadBatch();
    void DownloadBatch();

    // Worker thread: shows file i of n and moves the batch bar, and waits until it is shown.
    void ShowFile(const QString& name, int i, int n);
    // Worker thread, from the link's byte progress: shows the file's bytes, rate and time left
    // and moves the batch bar with the bytes (at most ten times a second, and at the end).
    void ShowBytes(uint64_t done, uint64_t total);
    // Worker thread: the batch bar's value with done of total bytes of the current file.
    int BatchPercent(uint64_t done, uint64_t total) const;
    // Worker thread: ends the modal run; the worker touches the dialog no more afterwards.
    void EndDialog(int result);
    void ReportFailures();

    std::unique_ptr<Ui::TransferDialog> m_ui;
    QStringList m_droppedFiles;
    CDropFileList* m_names = nullptr;
    int m_mode = kModeUpload;
    std::atomic<int> m_cancel{0};
    const char* m_phoneFolder = nullptr;
    const char* m_fixedTarget = nullptr;
    std::thread m_worker;
    bool m_failureReportDeferred = false;
    // Written by the worker, read on the GUI thread after it has been joined.
    QStringList m_failed;
    QList<bool> m_downloaded;
    // Worker thread only: where the batch stands.
    int m_fileIndex = 0;
    int m_fileCount = 1;
    uint64_t m_batchDone = 0;   // upload: bytes of the files before this one
    uint64_t m_batchTotal = 0;  // upload: bytes of every readable file; download: not known
    std::chrono::steady_clock::time_point m_fileStart;
    std::chrono::steady_clock::time_point m_lastShown;
    // GUI thread only: what Cancel names.
    QString m_currentName;
    int m_secondsLeft = -1;
};
