#include "lists/loaders.h"

#include <algorithm>

#include "link/phone_link.h"
#include "lists/category.h"
#include "lists/image_library.h"
#include "lists/listing_walk.h"
#include "lists/picture_decoder.h"
#include "phone/java_descriptor.h"
#include "phone/java_slots.h"
#include "platform/named_mutex.h"
#include "platform/thread.h"
#include "session/phone_session.h"

namespace {

// The phone's own limit for a path in a request; a longer one would name another file.
constexpr size_t kMaxPhonePath = 255;
const QSize kThumbnailCell(50, 50);

}  // namespace

ListLoader::ListLoader(PhoneSession& session, PictureDecoder& decoder, LoaderJob job)
    : m_session(session),
      m_decoder(decoder),
      m_job(std::move(job)),
      m_order(m_job.rows.empty() ? static_cast<int>(m_job.itemTexts.size())
                                 : m_job.rows.back() + 1) {
    // A run taken up again asks only for its rows; the others are not the order's to give.
    if (!m_job.rows.empty()) m_order.Only(m_job.rows);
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
    m_session.RequestLoaderStop();
    m_decoder.Wake();
}

void ListLoader::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

void ListLoader::Run() {
    platform::NamedLock thumb(m_session.LockThumb());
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
    return m_session.BeginLoaderRun(m_job.token);
}

bool ListLoader::StopRequested() {
    platform::NamedLock terminate(m_session.LockTerminate());
    if (m_session.LoaderRunIsCurrent(m_job.token)) return false;
    m_outcome = LoaderOutcome::Stopped;
    return true;
}

template <typename Signal, typename... Args>
void ListLoader::EmitIfCurrent(Signal signal, Args... args) {
    platform::NamedLock terminate(m_session.LockTerminate());
    if (m_session.LoaderRunIsCurrent(m_job.token)) (this->*signal)(m_job.token, args...);
}

std::vector<uint8_t> ListLoader::Fetch(const char* folder, const std::string& file, bool* stopped) {
    platform::NamedLock lg(m_session.LockLG());
    PhoneLink& link = m_session.Link();
    FileDownload download = link.Get(folder, file);
    // A reply later than the time-out is let pass by the next request, which waits for the
    // line to go quiet: a phone that answers the ping after it is in step again, and the rest
    // is asked for. Only this item is missing.
    *stopped = download.result == LinkResult::BrokenOff ||
               (download.result == LinkResult::NoReply && link.Ping() != LinkResult::Ok);
    if (*stopped) m_outcome = LoaderOutcome::PhoneStopped;
    return download.result == LinkResult::Ok ? std::move(download.bytes) : std::vector<uint8_t>();
}

std::optional<QImage> ListLoader::Decode(std::vector<uint8_t> bytes) {
    const uint64_t token = m_job.token;
    PhoneSession& session = m_session;
    std::optional<QImage> picture =
        m_decoder.Decode(std::move(bytes), kThumbnailCell,
                         [token, &session] { return token == session.LoaderRunToken(); });
    if (!picture) m_outcome = LoaderOutcome::Stopped;
    return picture;
}

bool ListLoader::ThumbnailOf(const char* folder, int item, QImage* cell) {
    const QByteArray& name = m_job.itemTexts[TextIndexOf(item)];
    ThumbnailCache& cache = m_session.Thumbnails();
    // Fetched earlier in this connection; a null one did not decode then either.
    if (cache.Find(folder, name, cell)) return true;
    std::string path = "Thumbnails/" + name.toStdString() + ".jpg";
    if (path.size() > kMaxPhonePath) return true;
    bool stopped = false;
    cache.CountFetch();
    std::vector<uint8_t> bytes = Fetch(folder, path, &stopped);
    if (stopped) return false;
    if (bytes.empty()) return true;
    std::optional<QImage> picture = Decode(std::move(bytes));
    // Given up for a newer view: not kept, so that it is asked for again.
    if (!picture) return false;
    // A thumbnail that does not decode leaves the item its category icon; it is not asked for
    // again in this connection.
    if (!picture->isNull()) *cell = FitIntoCell(*picture, kThumbnailCell);
    cache.Store(folder, name, *cell);
    return true;
}

size_t ListLoader::TextIndexOf(int row) const {
    if (m_job.rows.empty()) return static_cast<size_t>(row);
    auto at = std::lower_bound(m_job.rows.begin(), m_job.rows.end(), row);
    return static_cast<size_t>(at - m_job.rows.begin());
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
    const std::vector<std::string>& entries = m_job.listing;
    const int total = static_cast<int>(entries.size());
    int k = m_job.firstRow;
    int done = static_cast<int>(m_job.listingStart);
    for (size_t e = m_job.listingStart; e < entries.size(); ++e) {
        const std::string& entry = entries[e];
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
                              0, false, static_cast<int>(e));
            } else {
                QByteArray name = QByteArray::fromStdString(
                    JavaNameFromDescriptor(bytes.data(), bytes.size(), entry));
                int slot = 0;
                bool slotRead = SlotFromEntry(entry, &slot);
                EmitIfCurrent(&ListLoader::JavaItemReady, k, name, k, slot, slotRead,
                              static_cast<int>(e));
                ++k;
            }
        }
        EmitIfCurrent(&ListLoader::Progress, ++done, total);
        if (StopRequested()) return;
    }
}
