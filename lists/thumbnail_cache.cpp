/*
 * Keeps one process-wide map from folder/name keys to fitted cells behind a single mutex, and
 * counts fetches in a separate atomic that takes no lock.
 */
#include "lists/thumbnail_cache.h"

#include <QHash>
#include <atomic>
#include <mutex>

namespace {

struct Cache {
    std::mutex mutex;
    QHash<QByteArray, QImage> cells;
};

Cache& TheCache() {
    // A function-local static, built on first use; C++ makes that construction thread-safe.
    static Cache cache;
    return cache;
}

std::atomic<uint64_t> fetches{0};

// '/' cannot occur in a folder's name, so folder and name never run into each other.
QByteArray Key(std::string_view folder, const QByteArray& name) {
    // Folder "F" and name "x" give the key "F/x".
    return QByteArray(folder.data(), static_cast<qsizetype>(folder.size())) + '/' + name;
}

}  // namespace

bool FindThumbnail(std::string_view folder, const QByteArray& name, QImage* cell) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> held(cache.mutex);
    auto found = cache.cells.constFind(Key(folder, name));
    // A miss leaves *cell untouched.
    if (found == cache.cells.constEnd()) return false;
    *cell = found.value();
    return true;
}

void StoreThumbnail(std::string_view folder, const QByteArray& name, const QImage& cell) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> held(cache.mutex);
    // Storing under an existing key replaces its cell, so the latest fetch wins.
    cache.cells.insert(Key(folder, name), cell);
}

void ForgetThumbnail(std::string_view folder, const QByteArray& name) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> held(cache.mutex);
    cache.cells.remove(Key(folder, name));
}

void ClearThumbnails() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> held(cache.mutex);
    cache.cells.clear();
}

uint64_t ThumbnailFetches() {
    return fetches.load();
}

void CountThumbnailFetch() {
    ++fetches;
}
