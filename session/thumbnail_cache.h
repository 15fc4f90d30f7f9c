// The thumbnails fetched during one connection, so that showing a view again fetches none.
// A phone may give a new picture an old name, so nothing outlives the connection: the window
// clears the cache on connect and disconnect, and forgets a name it uploads, replaces or
// deletes. The session owns it.
//
// Any thread: every member takes the cache's own mutex, never any other lock, and may be
// called while holding "LG", "Thumb" or "Terminate".
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>

class ThumbnailCache {
  public:
    // Whether folder/name's thumbnail was fetched; *cell gets it (a null image: what arrived
    // did not decode, and the item keeps its icon).
    bool Find(std::string_view folder, const QByteArray& name, QImage* cell) const;
    void Store(std::string_view folder, const QByteArray& name, const QImage& cell);
    void Forget(std::string_view folder, const QByteArray& name);
    void Clear();

    // How many thumbnails the loaders have asked the phone for through this cache's session.
    uint64_t Fetches() const { return m_fetches.load(); }
    void CountFetch() { ++m_fetches; }

  private:
    mutable std::mutex m_mutex;
    QHash<QByteArray, QImage> m_cells;
    std::atomic<uint64_t> m_fetches{0};
};
