#include "lists/image_library.h"

#include <IL/il.h>

#include <QFile>
#include <QPainter>
#include <mutex>

namespace {

// The decode lock: guards every DevIL call and the one bound image.
std::mutex devilGuard;
ILuint boundImage = 0;

QImage CopyRgba(const uint8_t* rgba, int width, int height);

// Loads the bytes into the bound image and copies it out. Caller holds devilGuard.
QImage LoadIntoBoundImage(ILenum type, const void* bytes, size_t count) {
    if (bytes == nullptr || count == 0 || count > 0x7fffffff) return {};
    ilBindImage(boundImage);
    if (!ilLoadL(type, bytes, static_cast<ILuint>(count))) {
        while (ilGetError() != IL_NO_ERROR) {
        }
        return {};
    }
    if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) return {};
    int width = ilGetInteger(IL_IMAGE_WIDTH);
    int height = ilGetInteger(IL_IMAGE_HEIGHT);
    const ILubyte* data = ilGetData();
    if (width <= 0 || height <= 0 || data == nullptr) return {};
    return CopyRgba(data, width, height);
}

// The one pass over the pixels, out of DevIL's buffer; transparency is kept so that the
// pictures sit on whatever background the theme gives the lists.
QImage CopyRgba(const uint8_t* rgba, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* pixel = rgba + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, pixel += 4) {
            line[x] = qRgba(pixel[0], pixel[1], pixel[2], pixel[3]);
        }
    }
    return image;
}

}  // namespace

bool InitImageLibrary() {
    std::lock_guard<std::mutex> guard(devilGuard);
    ilInit();
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    ilEnable(IL_ORIGIN_SET);
    ilGenImages(1, &boundImage);
    ilBindImage(boundImage);
    return ilGetError() == IL_NO_ERROR;
}

QImage DecodePng(const QByteArray& bytes) {
    std::lock_guard<std::mutex> guard(devilGuard);
    return LoadIntoBoundImage(IL_PNG, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QImage LoadPngResource(int id) {
    QFile file(QStringLiteral(":/pictures/%1.png").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DecodePng(file.readAll());
}

QImage FitIntoCell(const QImage& picture, QSize cell) {
    if (picture.size() == cell) return picture;
    QImage result(cell, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (picture.isNull()) return result;
    QImage scaled = picture;
    if (picture.width() > cell.width() || picture.height() > cell.height()) {
        scaled = picture.scaled(cell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPainter painter(&result);
    painter.drawImage((cell.width() - scaled.width()) / 2, (cell.height() - scaled.height()) / 2,
                      scaled);
    return result;
}
