// The program's own pictures are decoded by DevIL (pictures from the phone are not: see
// lists/phone_picture.h) into the one image that start-up binds for the whole run.
// DevIL is not thread-safe and that image is shared, so every DevIL call in the program goes
// through these functions, which hold one mutex of their own (the decode lock) while they use
// DevIL. Any thread may call them. Decoded pictures come back as ARGB32 QImages with their
// transparency kept, so that they sit on the theme's background; any thread may hold them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>

// Initialises IL (pictures become QImages, so neither ILU's filters nor ILUT's renderers are
// needed), makes images load top row first, then generates one image name and binds it. Call
// once, before anything is decoded. False when DevIL reports an error.
bool InitImageLibrary();

// Decodes PNG bytes. A null QImage when they do not decode.
QImage DecodePng(const QByteArray& bytes);

// The picture of resource id from the program's resources (":/pictures/<id>.png"), decoded as
// PNG. A null QImage when the resource is missing or does not decode.
QImage LoadPngResource(int id);

// The picture on a transparent cell of that size: scaled down to fit with its aspect kept when
// it is larger, centred.
QImage FitIntoCell(const QImage& picture, QSize cell);
