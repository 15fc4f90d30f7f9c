// The one thread on which the window decodes the phone's thumbnails, owned by the file list.
//
// A loader holds "Thumb" for its whole run, and a view switch waits for "Thumb"; so the loader
// does not decode itself. It hands the bytes here and waits for the picture only while its run
// is still wanted: once the view has moved on it stops waiting at once, and the decode it gave
// up is abandoned and its picture dropped. The decoder's thread outlives the loaders; its
// owner's destructor abandons the decode in progress and joins it.
//
// Threads: Decode from one thread at a time (the running loader); Wake from any thread;
// construct and destroy on the owner's thread, when no Decode is waiting.
#pragma once

#include <QImage>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "lists/phone_picture.h"

class PictureDecoder {
  public:
    using DecodeFunction =
        std::function<QImage(const uint8_t*, size_t, QSize, const DecodeAbandoned&)>;

    explicit PictureDecoder(DecodeFunction decode = DecodePhonePicture);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The picture of bytes fitted into fitInto, decoded on the decoder's thread: a null one
    // when it does not decode or no thread could be made. Waits while wanted() holds (asked at
    // the start, at the end of each decode and at each Wake); nullopt, and the decode
    // abandoned, once it no longer does.
    std::optional<QImage> Decode(std::vector<uint8_t> bytes, QSize fitInto,
                                 const std::function<bool()>& wanted);
    // Makes a waiting Decode ask wanted() again; call it after changing what wanted() reads.
    void Wake();

  private:
    struct Job {
        uint64_t number = 0;
        std::vector<uint8_t> bytes;
        QSize fitInto;
    };
    void Run();
    // Caller holds m_mutex.
    void Abandon(uint64_t number);

    DecodeFunction m_decode;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Job> m_pending;
    uint64_t m_nextNumber = 1;
    uint64_t m_running = 0;  // the job being decoded; 0: none
    std::atomic<bool> m_abandonRunning{false};
    uint64_t m_doneNumber = 0;
    QImage m_done;
    bool m_closing = false;
    std::thread m_thread;
};
