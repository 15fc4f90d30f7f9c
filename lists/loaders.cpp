#include "lists/loaders.h"

#include <QMetaObject>
#include <cstdlib>

#include "link/file_service.h"
#include "lists/category.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "lists/java_descriptor.h"
#include "lists/listing_walk.h"
#include "lists/phone_picture.h"
#include "lists/thumbnail_cache.h"
#include "lists/ui_locks.h"
#include "platform/named_mutex.h"
#include "platform/thread.h"

namespace {

// The phone's own limit for a path in a request; a longer one would name another file.
constexpr size_t kMaxPhonePath = 255;
const QSize kThumbnailCell(50, 50);

struct LoaderLocks {
    platform::NamedMutex* lg = UiLock(kLockLG);
    platform::NamedMutex* thumb = UiLock(kLockThumb);
    platform::NamedMutex* terminate = UiLock(kLockTerminate);
};

// Caller holds "Terminate".
bool RunIsCurrent(const LoaderJob& job) {
    return LoaderStopFlag == 0 && job.token == LoaderRunToken.load();
}

// Clears the stop request as the run begins (the caller holds "Thumb"), unless StopLoaders ran
// since the job was made: then the loader must not run at all.
bool BeginRun(const LoaderJob& job, const LoaderLocks& locks) {
    platform::NamedLock terminate(locks.terminate);
    if (job.token != LoaderRunToken.load()) return false;
    LoaderStopFlag = 0;
    return true;
}

bool StopRequested(const LoaderJob& job, const LoaderLocks& locks) {
    platform::NamedLock terminate(locks.terminate);
    return !RunIsCurrent(job);
}

// Hands one list change to the GUI thread if the run may still change the list.
template <typename Change>
void PostChange(const LoaderJob& job, const LoaderLocks& locks, Change change) {
    platform::NamedLock terminate(locks.terminate);
    if (!RunIsCurrent(job)) return;
    QMetaObject::invokeMethod(job.list, std::move(change), Qt::QueuedConnection);
}

// *stopped is set when the phone stopped answering during the request.
uint8_t* GetFileUnderLG(const LoaderLocks& locks, const char* file, const char* folder,
                        uint32_t* size, bool* stopped) {
    platform::NamedLock lg(locks.lg);
    TransferReport report;
    uint8_t* bytes = PhoneGetFile(file, folder, size, &report);
    *stopped = report.outcome == TransferOutcome::BrokenOff;
    return bytes;
}

// The run ends: the list hears (once, through the GUI thread) that the phone went quiet.
void ReportStopped(const LoaderJob& job, const LoaderLocks& locks) {
    CFileListCtrl* list = job.list;
    uint64_t token = job.token;
    PostChange(job, locks, [list, token] { list->ReportPhoneStopped(token); });
}

}  // namespace

void ThumbnailLoader(const LoaderJob& job) {
    LoaderLocks locks;
    platform::NamedLock thumb(locks.thumb);
    if (!BeginRun(job, locks)) return;
    const char* folder = FolderOfCategory(job.category);
    CFileListCtrl* list = job.list;
    uint64_t token = job.token;
    for (size_t j = 0; j < job.itemTexts.size(); ++j) {
        const int item = static_cast<int>(j);
        QImage cell;
        if (FindThumbnail(folder, job.itemTexts[j], &cell)) {
            // Fetched earlier in this connection; a null one did not decode then either.
            if (!cell.isNull()) {
                PostChange(job, locks,
                           [list, token, item, cell] { list->ApplyThumbnail(token, item, cell); });
            }
            if (StopRequested(job, locks)) break;
            continue;
        }
        QByteArray path = "Thumbnails/" + job.itemTexts[j] + ".jpg";
        if (static_cast<size_t>(path.size()) <= kMaxPhonePath) {
            uint32_t size = 0;
            bool stopped = false;
            CountThumbnailFetch();
            uint8_t* bytes = GetFileUnderLG(locks, path.constData(), folder, &size, &stopped);
            if (stopped) {
                std::free(bytes);
                ReportStopped(job, locks);
                break;
            }
            if (bytes != nullptr && size != 0) {
                QImage picture = DecodePhonePicture(bytes, size, kThumbnailCell);
                // A thumbnail that does not decode leaves the item its category icon; it is
                // not asked for again in this connection.
                if (!picture.isNull()) cell = FitIntoCell(picture, kThumbnailCell);
                StoreThumbnail(folder, job.itemTexts[j], cell);
                if (!cell.isNull()) {
                    PostChange(job, locks, [list, token, item, cell] {
                        list->ApplyThumbnail(token, item, cell);
                    });
                }
            }
            std::free(bytes);
        }
        if (StopRequested(job, locks)) break;
    }
}

void JavaNameLoader(const LoaderJob& job) {
    LoaderLocks locks;
    platform::NamedLock thumb(locks.thumb);
    if (!BeginRun(job, locks)) return;
    CFileListCtrl* list = job.list;
    uint64_t token = job.token;
    int k = 0;
    for (const std::string& entry : WalkListing(job.listing)) {
        // The slot table has 64 rows and the phone holds at most 64 applications.
        if (k == kJavaSlotRows) break;
        if (IsDescriptorEntry(entry)) {
            uint32_t size = 0;
            bool stopped = false;
            uint8_t* bytes = GetFileUnderLG(locks, entry.c_str(), "Java", &size, &stopped);
            if (stopped) {
                std::free(bytes);
                ReportStopped(job, locks);
                break;
            }
            QByteArray fileName = QByteArray::fromStdString(entry);
            int index = k;
            if (bytes == nullptr) {
                // Not delivered: shown under its file name, in front of which every later
                // application is inserted; it gets no row.
                PostChange(job, locks, [list, token, index, fileName] {
                    list->ApplyJavaItem(token, index, fileName, -1, 0, false);
                });
            } else {
                QByteArray name =
                    QByteArray::fromStdString(JavaNameFromDescriptor(bytes, size, entry));
                int slot = 0;
                bool slotRead = SlotFromEntry(entry, &slot);
                PostChange(job, locks, [list, token, index, name, slot, slotRead] {
                    list->ApplyJavaItem(token, index, name, index, slot, slotRead);
                });
                std::free(bytes);
                ++k;
            }
        }
        if (StopRequested(job, locks)) break;
    }
}

bool StartThumbnailLoader(LoaderJob job) {
    return platform::StartThread([job = std::move(job)] { ThumbnailLoader(job); });
}

bool StartJavaNameLoader(LoaderJob job) {
    return platform::StartThread([job = std::move(job)] { JavaNameLoader(job); });
}
