// One batch of transfers between the desktop and the phone, copied file by file on a thread the
// worker owns: local files to a phone folder or a Java slot, phone files to local paths, or the
// whole phone backed up into or restored from a folder (backup/backup_engine.h).
//
// A TransferWorker has no widgets. The transfer dialog owns it: it starts it, shows its
// signals, asks it to cancel and joins it. Progress reaches the dialog only through the
// worker's own signals, never through a process-wide callback.
//
// Threads: construct, Start, Cancel, FileShown, Wait and destroy on the owner's thread; the
// signals are emitted on the worker's thread (connect them queued). After each FileStarted the
// worker waits until the owner calls FileShown (or destroys it), so what the dialog shows is
// never behind the batch and a cancel there stops after exactly that file.
// Locks: the run holds the session's "Thumb" and takes its "LG" around each phone operation with
// the ping after it; the owner holds neither while the worker runs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "backup/backup_engine.h"

class JavaInstallSeen;
class PhoneLink;
class PhoneSession;

struct TransferJob {
    bool download = false;
    // Upload: the files become this Java slot's files, named by the slot (phone/java_slots.h).
    std::optional<int> javaSlot;
    // The phone folder of every file ("Audios", "Images", "Videos" or "Java"); a literal.
    const char* phoneFolder = nullptr;
    // Upload: the phone name that replaces a single file's own (a custom tone's phone path).
    const char* fixedTarget = nullptr;
    // Download: the phone names are custom tones' display names, fetched by their phone paths.
    bool customTones = false;
    QStringList uploads;        // upload: local paths
    QStringList downloadPaths;  // download: local paths to write
    // Download: the phone name of each path. Upload to a folder: the name each file takes on
    // the phone (missing or empty: the file's own).
    QList<QByteArray> phoneNames;
    // The whole phone: backed up into this folder (download) or restored from it (upload).
    QString wholePhoneFolder;
};

// Where the file under way stands.
struct TransferProgress {
    uint64_t done = 0;
    uint64_t total = 0;         // 0: not known yet
    double bytesPerSecond = 0;  // 0: not known yet (the first tenth of a second)
    int batchPercent = 0;       // the batch bar's value with these bytes
    // The whole batch: bytes moved (failed files' bytes included) of its total; a download
    // knows only the sizes of the files it has begun (batchTotalKnown false until the last).
    uint64_t batchDone = 0;
    uint64_t batchTotal = 0;
    bool batchTotalKnown = true;
    double batchBytesPerSecond = 0;  // since the batch began; 0 until that says something
};

class TransferWorker : public QObject {
    Q_OBJECT

  public:
    // The batch goes through session, which outlives the worker.
    TransferWorker(PhoneSession& session, TransferJob job);
    // Cancels and joins a run still under way.
    ~TransferWorker() override;

    // Starts the run on the worker's thread; false when no thread could be made. Once.
    bool Start();
    // Asks the run to stop after the file in progress: the link has no way to end a transfer
    // part-way and stay in step with the phone.
    void Cancel();
    bool CancelRequested() const { return m_cancel.load(); }
    // The owner has shown the file named by the last FileStarted.
    void FileShown();
    // Returns when the run has ended (at once when it never started).
    void Wait();

    // After Finished (or Wait): the local names of the files that did not arrive whole, in
    // batch order, including those not tried after the phone stopped answering.
    const QStringList& FailedFiles() const { return m_failed; }
    // After a download: whether path i was written whole.
    bool Downloaded(int i) const { return i >= 0 && i < m_downloaded.size() && m_downloaded[i]; }
    // After Finished: the phone stopped answering, and the batch ended there.
    bool PhoneStopped() const { return m_phoneStopped; }
    // After an upload's Finished: the files the phone took whole.
    int Arrived() const { return m_arrived; }
    // After a whole-phone batch's Finished: what it did, and the failures that were no file's.
    const backup::Tally& WholePhoneTally() const { return m_tally; }
    const QStringList& BatchProblems() const { return m_problems; }

  signals:
    // File index of count starts; name as the dialog shows it.
    void FileStarted(const QString& name, int index, int count, int batchPercent);
    // At most ten times a second, and at the end of each file.
    void Progress(const TransferProgress& progress);
    // The last signal of a run.
    void Finished();

  private:
    friend class WholePhoneObserver;
    void Run();
    void UploadBatch();
    void DownloadBatch();
    void WholePhoneBatch();
    // The slot files made from the JAR's manifest, then the index reset.
    void FinishJavaInstall(const JavaInstallSeen& seen, int slot);
    // Emits FileStarted and waits for FileShown.
    void ShowFile(const QString& name, int index, int count);
    void ShowBytes(uint64_t done, uint64_t total);
    int BatchPercent(uint64_t done, uint64_t total) const;
    // The batch's bytes, total and rate with the file under way at done of total.
    void FillBatch(uint64_t done, uint64_t total, TransferProgress* progress) const;
    // The batch ends at a file the phone stopped answering during: that file and the rest
    // are failed.
    void FailRest(const QStringList& names, int from);

    PhoneSession& m_session;
    PhoneLink& m_link;
    const TransferJob m_job;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    // Guards m_shown; the run waits on m_shownChanged for FileShown, Cancel or destruction.
    std::mutex m_shownMutex;
    std::condition_variable m_shownChanged;
    bool m_shown = true;
    bool m_abandoned = false;
    // Written by the run, read by the owner after Finished.
    QStringList m_failed;
    QList<bool> m_downloaded;
    bool m_phoneStopped = false;
    int m_arrived = 0;
    backup::Tally m_tally;
    QStringList m_problems;
    // The run's own: where the batch stands.
    int m_fileIndex = 0;
    int m_fileCount = 1;
    uint64_t m_batchDone = 0;   // upload: bytes of the files before this one
    uint64_t m_batchTotal = 0;  // upload: bytes of every readable file; download: not known
    uint64_t m_fileDone = 0;    // download: the file under way's bytes so far
    uint64_t m_fetched = 0;     // download: bytes of the files before this one
    std::chrono::steady_clock::time_point m_batchStart;
    std::chrono::steady_clock::time_point m_fileStart;
    std::chrono::steady_clock::time_point m_lastShown;
};

Q_DECLARE_METATYPE(TransferProgress)
