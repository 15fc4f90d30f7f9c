// Pictures that come from the phone (its thumbnails) are untrusted bytes: a phone or a damaged
// memory card can send anything. They are decoded as JPEG by libjpeg-turbo alone, never by a
// reader guessed from the content, and only once their markers show a structure a thumbnail
// can have (lists/picture_structure.h). A decode that still runs past its budget, or that its
// caller gives up, ends at once with no picture; so no input can crash the window, hold a
// loader for long or exhaust memory.
//
// Thread-safe: any thread may call DecodePhonePicture at the same time as any other; it takes
// no lock and needs no QGuiApplication.
#pragma once

#include <QImage>
#include <QSize>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "lists/picture_structure.h"

// A phone's thumbnail is a few kilobytes; a larger file is not decoded.
constexpr size_t kMaxPhonePictureBytes = 2 * 1024 * 1024;
// A thumbnail decodes in a millisecond or two; one that needs this long is not worth waiting
// for.
constexpr std::chrono::milliseconds kPhonePictureBudget{500};

// Asked while a decode runs; true ends it with no picture.
using DecodeAbandoned = std::function<bool()>;

// Decodes JPEG bytes. When fitInto is valid and the picture is larger, it is decoded at a
// reduced size that keeps its aspect and fits (libjpeg scales while decoding, so a large
// picture costs little). A null QImage when the bytes are not a JPEG, exceed the bounds
// above, do not decode, take longer than kPhonePictureBudget or were abandoned.
QImage DecodePhonePicture(const uint8_t* bytes, size_t count, QSize fitInto = QSize(),
                          const DecodeAbandoned& abandoned = {});
