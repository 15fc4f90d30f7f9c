/*
 * Keeps decoded thumbnails in one hash keyed by folder and name, with every access made under the
 * cache's mutex.
 */
#include "session/thumbnail_cache.h"

namespace {

// '/' cannot occur in a folder's name, so folder and name never run into each other.
QByteArray Key(std::string_view folder, const QByteArray& name) {
    // Folder "Images" and name "a.jpg" give the key "Images/a.jpg".
    return QByteArray(folder.data(), static_cast<qsizetype>(folder.size())) + '/' + name;
}

}  // namespace

bool ThumbnailCache::Find(std::string_view folder, const QByteArray& name, QImage* cell) const {
    std::lock_guard<std::mutex> held(m_mutex);
    auto found = m_cells.constFind(Key(folder, name));
    if (found == m_cells.constEnd()) return false;
    *cell = found.value();
    return true;
}

void ThumbnailCache::Store(std::string_view folder, const QByteArray& name, const QImage& cell) {
    std::lock_guard<std::mutex> held(m_mutex);
    // insert replaces any image already kept under the same key.
    m_cells.insert(Key(folder, name), cell);
}

void ThumbnailCache::Forget(std::string_view folder, const QByteArray& name) {
    std::lock_guard<std::mutex> held(m_mutex);
    m_cells.remove(Key(folder, name));
}

void ThumbnailCache::Clear() {
    std::lock_guard<std::mutex> held(m_mutex);
    m_cells.clear();
}
