#include "lists/loaders.h"

#include "link/phone_link.h"
#include "lists/category.h"
#include "lists/image_library.h"
#include "lists/listing_walk.h"
#include "lists/picture_decoder.h"
#include "lists/thumbnail_cache.h"
#include "lists/ui_locks.h"
#include "phone/java_descriptor.h"
#include "phone/java_slots.h"
#include "platform/named_mutex.h"
#include "platform/thread.h"

namespace {

// The phone's own limit for a path in a request; a longer one would name another file.
constexpr size_t kMaxPhonePath = 255;
const QSize kThumbnailCell(50, 50);

// Caller holds "Terminate".
bool RunIsCurrent(uint64_t token) {
    return LoaderStopFlag == 0 && token == LoaderRunToken.load();
}

}  // namespace

ListLoader::ListLoader(PhoneLink& link, PictureDecoder& decoder, LoaderJob job)
    : m_link(link),
      m_decoder(decoder),
      m_job(std::move(job)),
      m_order(static_cast<int>(m_job.itemTexts.size())) {
    qRegisterMetaType<LoaderOutcome>();
}

ListLoader::~ListLoader() {
    Cancel();
    Wait();
}

bool ListLoader::Start() {
    if (m_thread.joinable()) return false;
    return platform::StartOwnedThread(&m_thread, [this] { Run(); });
}

void ListLoader::Cancel() {
    RequestLoaderStop();
    m_decoder.Wake();
}

void ListLoader::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

void ListLoader::Run() {
    platform::NamedLock thumb(UiLock(kLockThumb));
    if (!BeginRun()) return;
    m_outcome = LoaderOutcome::Finished;
    if (m_job.category == Java) {
        JavaNameLoader();
    } else {
        ThumbnailLoader();
    }
    // The list hears how the run ended only while it is still the current one.
    EmitIfCurrent(&ListLoader::Finished, m_outcome);
}

// Clears the stop request as the run begins (the caller holds "Thumb"), unless StopLoaders ran
// since the job was made: then the loader must not run at all.
bool ListLoader::BeginRun() {
    platform::NamedLock terminate(UiLock(kLockTerminate));
    if (m_job.token != LoaderRunToken.load()) return false;
    LoaderStopFlag = 0;
    return true;
}

bool ListLoader::StopRequested() {
    platform::NamedLock terminate(UiLock(kLockTerminate));
    if (RunIsCurrent(m_job.token)) return false;
    m_outcome = LoaderOutcome::Stopped;
    return true;
}

template <typename Signal, typename... Args>
void ListLoader::EmitIfCurrent(Signal signal, Args... args) {
    platform::NamedLock terminate(UiLock(kLockTerminate));
    if (RunIsCurrent(m_job.token)) (this->*signal)(m_job.token, args...);
}

std::vector<uint8_t> ListLoader::Fetch(const char* folder, const std::string& file, bool* stopped) {
    platform::NamedLock lg(UiLock(kLockLG));
    FileDownload download = m_link.Get(folder, file);
    *stopped = StoppedAnswering(download.result);
    if (*stopped) m_outcome = LoaderOutcome::PhoneStopped;
    return download.result == LinkResult::Ok ? std::move(download.bytes) : std::vector<uint8_t>();
}

std::optional<QImage> ListLoader::Decode(std::vector<uint8_t> bytes) {
    const uint64_t token = m_job.token;
    std::optional<QImage> picture = m_decoder.Decode(
        std::move(bytes), kThumbnailCell, [token] { return token == LoaderRunToken.load(); });
    if (!picture) m_outcome = LoaderOutcome::Stopped;
    return picture;
}

bool ListLoader::ThumbnailOf(const char* folder, int item, QImage* cell) {
    const QByteArray& name = m_job.itemTexts[static_cast<size_t>(item)];
    // Fetched earlier in this connection; a null one did not decode then either.
    if (FindThumbnail(folder, name, cell)) return true;
    std::string path = "Thumbnails/" + name.toStdString() + ".jpg";
    if (path.size() > kMaxPhonePath) return true;
    bool stopped = false;
    CountThumbnailFetch();
    std::vector<uint8_t> bytes = Fetch(folder, path, &stopped);
    if (stopped) return false;
    if (bytes.empty()) return true;
    std::optional<QImage> picture = Decode(std::move(bytes));
    // Given up for a newer view: not kept, so that it is asked for again.
    if (!picture) return false;
    // A thumbnail that does not decode leaves the item its category icon; it is not asked for
    // again in this connection.
    if (!picture->isNull()) *cell = FitIntoCell(*picture, kThumbnailCell);
    StoreThumbnail(folder, name, *cell);
    return true;
}

void ListLoader::ThumbnailLoader() {
    const char* folder = FolderOfCategory(m_job.category);
    const int total = static_cast<int>(m_job.itemTexts.size());
    int done = 0;
    for (int item = m_order.Next(); item >= 0; item = m_order.Next()) {
        QImage cell;
        if (!ThumbnailOf(folder, item, &cell)) return;
        if (!cell.isNull()) EmitIfCurrent(&ListLoader::ThumbnailReady, item, cell);
        EmitIfCurrent(&ListLoader::Progress, ++done, total);
        if (StopRequested()) return;
    }
}

void ListLoader::JavaNameLoader() {
    std::vector<std::string> entries = WalkListing(m_job.listing);
    const int total = static_cast<int>(entries.size());
    int k = 0;
    int done = 0;
    for (const std::string& entry : entries) {
        // The slot table has a row per slot, and the phone holds no more applications.
        if (k == kJavaSlotCount) break;
        if (IsDescriptorEntry(entry)) {
            bool stopped = false;
            std::vector<uint8_t> bytes = Fetch("Java", entry, &stopped);
            if (stopped) return;
            if (bytes.empty()) {
                // Not delivered: shown under its file name, in front of which every later
                // application is inserted; it gets no row.
                EmitIfCurrent(&ListLoader::JavaItemReady, k, QByteArray::fromStdString(entry), -1,
                              0, false);
            } else {
                QByteArray name = QByteArray::fromStdString(
                    JavaNameFromDescriptor(bytes.data(), bytes.size(), entry));
                int slot = 0;
                bool slotRead = SlotFromEntry(entry, &slot);
                EmitIfCurrent(&ListLoader::JavaItemReady, k, name, k, slot, slotRead);
                ++k;
            }
        }
        EmitIfCurrent(&ListLoader::Progress, ++done, total);
        if (StopRequested()) return;
    }
}
