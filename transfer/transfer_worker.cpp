/*
 * Runs one batch of transfers on the worker's own thread. Run holds the session's Thumb lock for
 * the whole batch, picks the whole-phone, download or upload batch, and emits Finished last. Each
 * file starts in ShowFile, which emits FileStarted and blocks until the owner calls FileShown or
 * the destructor abandons the run. Link byte callbacks go through ShowBytes, which limits Progress
 * to ten a second and fills the batch figures through BatchPercent and FillBatch. Results are
 * written by the run and read by the owner after Finished.
 */
#include "transfer/transfer_worker.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <string>
#include <vector>

#include "link/phone_link.h"
#include "phone/custom_tones.h"
#include "phone/java_slots.h"
#include "platform/local_file.h"
#include "platform/named_mutex.h"
#include "platform/thread.h"
#include "session/phone_session.h"

namespace {

// Text after the last '/', or the whole string when there is none: "/home/a/b.jpg" gives "b.jpg".
QString LastComponent(const QString& path) {
    return path.section(u'/', -1);
}

}  // namespace

// The engine's files as the dialog shows them: its count grows folder by folder, and each file
// waits for the dialog to show it, as the other batches do.
class WholePhoneObserver : public backup::Observer {
  public:
    explicit WholePhoneObserver(TransferWorker& worker) : worker_(worker) {}

    // Called once per folder, so the sum grows; writing m_fileCount directly makes BatchPercent
    // divide by the files known so far.
    void Planned(size_t files) override {
        planned_ += static_cast<int>(files);
        worker_.m_fileCount = planned_;
    }
    // The index is the number of files settled so far. The count is kept above it when more files
    // come than were planned: with 3 planned and 3 settled it shows index 3 of 4.
    void Started(const backup::FileRef& file) override {
        worker_.ShowFile(QString::fromStdString(file.local.filename().string()), settled_,
                         std::max(planned_, settled_ + 1));
    }
    void Bytes(uint64_t done, uint64_t total) override { worker_.ShowBytes(done, total); }
    // Next comes first, so the next Started gets the following index. m_fetched is what FillBatch
    // reports as the batch's bytes for a whole-phone batch.
    void Settled(const backup::FileOutcome& outcome) override {
        Next();
        worker_.m_fetched += outcome.bytes;
        if (outcome.state == backup::State::Failed) {
            worker_.m_failed.append(QString::fromStdString(outcome.file.local.string()));
        }
        if (outcome.state == backup::State::Sent) {
            ++worker_.m_arrived;
            // The phone makes a new thumbnail for a picture sent to it.
            worker_.m_session.Thumbnails().Forget(
                outcome.file.folder.c_str(), QByteArray::fromStdString(outcome.file.phoneName));
        }
    }
    // A skipped file still moves the index, or the next file would reuse this one's.
    void PassedOver() override { Next(); }
    void Problem(const std::string& why) override {
        worker_.m_problems.append(QString::fromStdString(why));
    }
    bool CancelRequested() override { return worker_.m_cancel.load(); }

  private:
    void Next() { ++settled_; }

    TransferWorker& worker_;
    int settled_ = 0;
    int planned_ = 0;
};

void TransferWorker::WholePhoneBatch() {
    WholePhoneObserver observer(*this);
    backup::PhoneAccess phone{m_link, m_session.LockLG(), true};
    // encodeName gives the folder in the filesystem's local 8-bit encoding.
    std::filesystem::path root = QFile::encodeName(m_job.wholePhoneFolder).toStdString();
    // The same observer serves both directions; copying phoneStopped lets PhoneStopped answer for
    // every kind of batch.
    m_tally = m_job.download ? backup::BackUp(phone, root, {}, observer)
                             : backup::Restore(phone, root, {}, observer);
    m_phoneStopped = m_tally.phoneStopped;
}

TransferWorker::TransferWorker(PhoneSession& session, TransferJob job)
    : m_session(session), m_link(session.Link()), m_job(std::move(job)) {
    // Registration lets TransferProgress travel through queued connections to the owner's thread.
    qRegisterMetaType<TransferProgress>();
}

// m_abandoned is set under the mutex and waiters are woken before the join. Without this, a run
// blocked in ShowFile would wait forever for a FileShown that never comes, and Wait would hang.
TransferWorker::~TransferWorker() {
    {
        std::lock_guard<std::mutex> lock(m_shownMutex);
        m_abandoned = true;
    }
    m_shownChanged.notify_all();
    Cancel();
    Wait();
}

bool TransferWorker::Start() {
    // A second Start while the thread still exists returns false.
    if (m_thread.joinable()) return false;
    return platform::StartOwnedThread(&m_thread, [this] { Run(); });
}

void TransferWorker::Cancel() {
    m_cancel.store(true);
}

// m_shown is set under the mutex so the waiting predicate cannot miss it; the notify follows the
// unlock.
void TransferWorker::FileShown() {
    {
        std::lock_guard<std::mutex> lock(m_shownMutex);
        m_shown = true;
    }
    m_shownChanged.notify_all();
}

void TransferWorker::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

void TransferWorker::Run() {
    // The start of the batch, for FillBatch's batch rate.
    m_batchStart = std::chrono::steady_clock::now();
    {
        // The inner scope releases Thumb before Finished, so the owner never receives Finished
        // while the lock is still held.
        platform::NamedLock thumb(m_session.LockThumb());
        if (!m_job.wholePhoneFolder.isEmpty()) {
            WholePhoneBatch();
        } else if (m_job.download) {
            DownloadBatch();
        } else {
            UploadBatch();
        }
    }
    emit Finished();
}

// Resets the per-file state. m_lastShown goes to the clock's epoch, so this file's first ShowBytes
// is never held back.
void TransferWorker::ShowFile(const QString& name, int index, int count) {
    m_fileIndex = index;
    m_fileCount = count;
    m_fileStart = std::chrono::steady_clock::now();
    m_lastShown = {};
    m_fileDone = 0;
    {
        std::lock_guard<std::mutex> lock(m_shownMutex);
        // Cleared before the emit, so a FileShown answering this very signal is not lost.
        m_shown = false;
    }
    emit FileStarted(name, index, count, BatchPercent(0, 0));
    std::unique_lock<std::mutex> lock(m_shownMutex);
    m_shownChanged.wait(lock, [this] { return m_shown || m_abandoned; });
}

// An upload knows its total: with 200 bytes done before this file, 30 into it, and 1000 in all,
// the bar shows 230*100/1000 = 23. The min keeps it at or below 100.
int TransferWorker::BatchPercent(uint64_t done, uint64_t total) const {
    if (m_batchTotal > 0) {
        uint64_t moved = std::min(m_batchDone + done, m_batchTotal);
        return static_cast<int>(moved * 100 / m_batchTotal);
    }
    // A download's sizes come one by one with each file's first reply: every file weighs the
    // same, and the file under way moves the bar by its share.
    double file = total > 0 ? static_cast<double>(std::min(done, total)) / total : 0.0;
    // Third file of 4, half done: 100*(2+0.5)/4 = 62.
    return static_cast<int>(100.0 * (m_fileIndex + file) / std::max(m_fileCount, 1));
}

void TransferWorker::ShowBytes(uint64_t done, uint64_t total) {
    using namespace std::chrono;
    auto now = steady_clock::now();
    // Recorded even when the emit is skipped, so DownloadBatch can count a failed file's partial
    // bytes.
    m_fileDone = done;
    // The call that completes a file is always emitted, so each file's bar reaches its end.
    bool last = total > 0 && done >= total;
    if (!last && now - m_lastShown < milliseconds(100)) return;
    m_lastShown = now;
    double seconds = duration<double>(now - m_fileStart).count();
    TransferProgress progress;
    progress.done = done;
    progress.total = total;
    // The first tenth of a second says too little about the line to promise a time.
    progress.bytesPerSecond = seconds > 0.1 && done > 0 ? done / seconds : 0.0;
    progress.batchPercent = BatchPercent(done, total);
    FillBatch(done, total, &progress);
    emit Progress(progress);
}

void TransferWorker::FillBatch(uint64_t done, uint64_t total, TransferProgress* progress) const {
    using namespace std::chrono;
    // Download and whole-phone batches add the file under way to the finished files' bytes. The
    // total counts as known only on the last file once its size has arrived.
    if (m_job.download || !m_job.wholePhoneFolder.isEmpty()) {
        progress->batchDone = m_fetched + done;
        progress->batchTotal = m_fetched + total;
        progress->batchTotalKnown = total > 0 && m_fileIndex + 1 >= m_fileCount;
    } else {
        progress->batchDone = std::min(m_batchDone + done, m_batchTotal);
        progress->batchTotal = m_batchTotal;
    }
    double seconds = duration<double>(steady_clock::now() - m_batchStart).count();
    if (seconds > 0.1 && progress->batchDone > 0) {
        progress->batchBytesPerSecond = progress->batchDone / seconds;
    }
}

// Callers have already failed the current file, so they pass the next index.
void TransferWorker::FailRest(const QStringList& names, int from) {
    m_phoneStopped = true;
    for (int i = from; i < names.size(); ++i) m_failed.append(LastComponent(names[i]));
}

void TransferWorker::UploadBatch() {
    const bool slotMode = m_job.javaSlot.has_value();
    const int slot = m_job.javaSlot.value_or(-1);
    const QStringList& files = m_job.uploads;
    const int n = static_cast<int>(files.size());
    JavaInstallSeen seen;
    for (const QString& path : files) {
        QFileInfo info(path);
        // Only regular files count toward m_batchTotal.
        if (info.isFile()) m_batchTotal += static_cast<uint64_t>(info.size());
    }
    for (int i = 0; i < n; ++i) {
        const QString& path = files[i];
        // A folder, a file that cannot be read or one too large is skipped, as one that cannot
        // be opened.
        platform::LocalRead read =
            platform::ReadLocalFile(QFile::encodeName(path).constData(), UINT32_MAX);
        // A skipped file is neither shown nor added to m_failed.
        if (!read.ok()) continue;
        const std::vector<uint8_t>& bytes = read.bytes;
        std::string localPath = QFile::encodeName(path).toStdString();
        std::string phoneName;
        // A file with no slot extension or slot name is skipped. Note keeps what FinishJavaInstall
        // needs afterwards.
        if (slotMode) {
            std::string extension;
            if (!SlotExtension(localPath, &extension) ||
                !SlotPhoneName(slot, localPath, &phoneName)) {
                continue;
            }
            seen.Note(extension, localPath);
        } else {
            size_t slash = localPath.rfind('/');
            // A path without a slash is skipped; a non-empty entry in phoneNames at the same index
            // replaces the file's own name.
            if (slash == std::string::npos) continue;
            phoneName = localPath.substr(slash + 1);
            if (i < m_job.phoneNames.size() && !m_job.phoneNames[i].isEmpty()) {
                phoneName = m_job.phoneNames[i].toStdString();
            }
        }
        // The fixed target applies only when the batch holds exactly one file.
        if (m_job.fixedTarget != nullptr && n == 1) phoneName = m_job.fixedTarget;
        // Slot mode shows the slot file's name; otherwise the file's own, even when a fixed
        // target replaces it on the phone.
        QString fileName = LastComponent(path);
        ShowFile(slotMode ? QString::fromStdString(phoneName) : fileName, i, n);

        LinkResult result;
        {
            // LG is held over both the Put and the ping; the ping is skipped when the phone has
            // stopped answering.
            platform::NamedLock lg(m_session.LockLG());
            result = m_link.Put(m_job.phoneFolder, phoneName, bytes,
                                [this](uint64_t done, uint64_t total) { ShowBytes(done, total); });
            if (!StoppedAnswering(result)) m_link.Ping();
        }
        if (result == LinkResult::Ok) ++m_arrived;
        if (result != LinkResult::Ok) m_failed.append(fileName);
        // The phone makes a new thumbnail for the new picture (also after a broken upload).
        m_session.Thumbnails().Forget(m_job.phoneFolder, QByteArray::fromStdString(phoneName));
        // A silent phone ends the batch here, before FinishJavaInstall.
        if (StoppedAnswering(result)) {
            FailRest(files, i + 1);
            return;
        }
        // Cancel is checked only after a file ends, since a transfer cannot stop part-way.
        m_batchDone += bytes.size();
        if (m_cancel.load()) break;
    }
    if (slotMode && !m_cancel.load()) FinishJavaInstall(seen, slot);
}

// When the JAR's manifest is needed and can be read, each derived slot file receives those bytes
// under one LG hold. A phone that stops answering returns at once and skips the index reset.
void TransferWorker::FinishJavaInstall(const JavaInstallSeen& seen, int slot) {
    std::vector<uint8_t> manifest;
    if (seen.NeedsManifest() && !seen.jarPath().empty() &&
        ReadJarManifest(seen.jarPath(), &manifest)) {
        platform::NamedLock lg(m_session.LockLG());
        for (const std::string& name : seen.DerivedFiles(slot)) {
            LinkResult result = m_link.Put(m_job.phoneFolder, name, manifest);
            if (result != LinkResult::Ok) m_failed.append(QString::fromLatin1(name));
            if (StoppedAnswering(result)) {
                m_phoneStopped = true;
                return;
            }
            m_link.Ping();
        }
    }
    // The index is reset under LG unless the batch was cancelled.
    if (!m_cancel.load()) {
        platform::NamedLock lg(m_session.LockLG());
        ResetJavaIndex(m_link);
    }
}

void TransferWorker::DownloadBatch() {
    const QStringList& paths = m_job.downloadPaths;
    const int n = static_cast<int>(paths.size());
    // Every entry starts false, so a skipped or failed path reads as not downloaded.
    m_downloaded = QList<bool>(n, false);
    platform::BatchFiles written;
    for (int i = 0; i < n; ++i) {
        const QString& path = paths[i];
        // A path without a slash is skipped without being failed.
        if (!path.contains(u'/')) continue;
        QString localName = LastComponent(path);
        QByteArray phoneName = m_job.phoneNames.value(i);
        // A custom tone's display name is swapped for its phone path from the tone table; an
        // unknown name fails.
        if (m_job.customTones) {
            int row = CustomToneRowByName(phoneName.constData());
            if (row < 0) {
                // Not a custom tone: there is no phone path to fetch it from.
                m_failed.append(localName);
                continue;
            }
            phoneName = CustomToneTable()[row].phonePath;
        }
        ShowFile(localName, i, n);

        // Made before anything is fetched: a file that cannot be created costs no transfer.
        const std::string localPath = QFile::encodeName(path).toStdString();
        platform::PendingFile local;
        std::string why;
        // A path already written earlier in this batch fails rather than being written again.
        // Cancel is honoured here too.
        if (written.Holds(localPath) || !local.Create(localPath, &why)) {
            m_failed.append(localName);
            if (m_cancel.load()) break;
            continue;
        }
        FileDownload download;
        {
            platform::NamedLock lg(m_session.LockLG());
            download = m_link.Get(
                m_job.phoneFolder, std::string_view(phoneName.constData(), phoneName.size()),
                [this](uint64_t done, uint64_t total) { ShowBytes(done, total); });
            if (!StoppedAnswering(download.result)) m_link.Ping();
        }
        // A failed file adds the partial bytes ShowBytes last saw: 40 of 100 received adds 40, so
        // the batch bytes include failed files' bytes.
        m_fetched += download.result == LinkResult::Ok ? download.bytes.size() : m_fileDone;
        // Whole only when the Get succeeded and the local file was committed.
        bool whole = download.result == LinkResult::Ok && local.Commit(download.bytes, &why);
        m_downloaded[i] = whole;
        if (whole) written.Wrote(localPath);
        if (!whole) m_failed.append(localName);
        if (StoppedAnswering(download.result)) {
            FailRest(paths, i + 1);
            return;
        }
        if (m_cancel.load()) break;
    }
}
