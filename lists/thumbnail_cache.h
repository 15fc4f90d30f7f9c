// The thumbnails fetched during one connection, so that showing a view again fetches none.
// A phone may give a new picture an old name, so nothing outlives the connection: the window
// clears the cache on connect and disconnect, and forgets a name it uploads, replaces or
// deletes.
//
// Any thread: every function takes the cache's own mutex, never any other lock, and may be
// called while holding "LG", "Thumb" or "Terminate".
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <string_view>

// Whether folder/name's thumbnail was fetched; *cell gets it (a null image: what arrived did
// not decode, and the item keeps its icon).
bool FindThumbnail(std::string_view folder, const QByteArray& name, QImage* cell);
void StoreThumbnail(std::string_view folder, const QByteArray& name, const QImage& cell);
void ForgetThumbnail(std::string_view folder, const QByteArray& name);
void ClearThumbnails();

// How many thumbnails the loaders have asked the phone for since the program started.
uint64_t ThumbnailFetches();
void CountThumbnailFetch();
