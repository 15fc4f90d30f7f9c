/*
 * Runs decodes one at a time on a single thread that the first Decode starts. Decode posts a
 * numbered job in m_pending and waits on m_changed until Run publishes that number in
 * m_doneNumber, or until wanted() turns false, in which case Abandon drops the job or flags the
 * running one. Numbers start at 1, so 0 means no job.
 */
#include "lists/picture_decoder.h"

#include "platform/thread.h"

PictureDecoder::PictureDecoder(DecodeFunction decode) : m_decode(std::move(decode)) {}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> held(m_mutex);
        m_closing = true;
        // Makes the decode in progress end early through its abandoned callback, so the join below
        // does not wait out the whole budget.
        m_abandonRunning = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

std::optional<QImage> PictureDecoder::Decode(std::vector<uint8_t> bytes, QSize fitInto,
                                             const std::function<bool()>& wanted) {
    std::unique_lock<std::mutex> held(m_mutex);
    if (!m_thread.joinable() && !platform::StartOwnedThread(&m_thread, [this] { Run(); })) {
        return QImage();
    }
    const uint64_t number = m_nextNumber++;
    m_pending = Job{number, std::move(bytes), fitInto};
    m_changed.notify_all();
    // wanted() is asked while m_mutex is held: once at the start and after each notify.
    m_changed.wait(held, [&] { return m_doneNumber == number || !wanted(); });
    if (m_doneNumber != number) {
        Abandon(number);
        return std::nullopt;
    }
    QImage picture = std::move(m_done);
    m_done = QImage();
    return picture;
}

void PictureDecoder::Abandon(uint64_t number) {
    if (m_pending && m_pending->number == number) m_pending.reset();
    if (m_running == number) m_abandonRunning = true;
}

void PictureDecoder::Wake() {
    // Taken so that a Decode between asking wanted() and waiting cannot miss the change.
    { std::lock_guard<std::mutex> held(m_mutex); }
    m_changed.notify_all();
}

void PictureDecoder::Run() {
    std::unique_lock<std::mutex> held(m_mutex);
    for (;;) {
        m_changed.wait(held, [this] { return m_closing || m_pending.has_value(); });
        if (m_closing) return;
        Job job = std::move(*m_pending);
        m_pending.reset();
        m_running = job.number;
        m_abandonRunning = false;
        held.unlock();
        // The decode runs without the mutex, so Decode can abandon the job meanwhile; the callback
        // reads only the atomic flag.
        QImage picture = m_decode(job.bytes.data(), job.bytes.size(), job.fitInto,
                                  [this] { return m_abandonRunning.load(); });
        held.lock();
        m_running = 0;
        // An abandoned job's picture is never published or signalled.
        if (!m_abandonRunning) {
            m_doneNumber = job.number;
            m_done = std::move(picture);
            m_changed.notify_all();
        }
    }
}
