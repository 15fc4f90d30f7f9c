// Pictures that come from the phone (its thumbnails) are untrusted bytes: a phone or a damaged
// memory card can send anything. They are decoded by Qt's JPEG reader (libjpeg-turbo) alone,
// never by a reader guessed from the content, and only within the bounds below, so that no
// input can crash the window, hold a loader for long or exhaust memory.
//
// Thread-safe: any thread may call DecodePhonePicture at the same time as any other; it takes
// no lock and needs no QGuiApplication.
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>

// A phone's thumbnail is a few kilobytes; a larger file is not decoded.
constexpr size_t kMaxPhonePictureBytes = 2 * 1024 * 1024;
// The largest width and height a picture may declare; the header is read before any pixel.
constexpr int kMaxPhonePictureSide = 4096;

// Decodes JPEG bytes. When fitInto is valid and the picture is larger, it is decoded at a
// reduced size that keeps its aspect and fits (libjpeg scales while decoding, so a large
// picture costs little). A null QImage when the bytes are not a JPEG, exceed the bounds
// above, or do not decode.
QImage DecodePhonePicture(const uint8_t* bytes, size_t count, QSize fitInto = QSize());
