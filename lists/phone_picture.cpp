#include "lists/phone_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace {

// Every decode allocates at most this much for the picture (Qt's own limit is far larger).
constexpr int kAllocationLimitMb = 64;

bool StartsLikeJpeg(const uint8_t* bytes, size_t count) {
    return count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool SizeWithinBounds(QSize size) {
    return size.isValid() && !size.isEmpty() && size.width() <= kMaxPhonePictureSide &&
           size.height() <= kMaxPhonePictureSide;
}

}  // namespace

QImage DecodePhonePicture(const uint8_t* bytes, size_t count, QSize fitInto) {
    if (bytes == nullptr || count > kMaxPhonePictureBytes || !StartsLikeJpeg(bytes, count)) {
        return {};
    }
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes),
                                              static_cast<qsizetype>(count));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Only the JPEG reader: never one picked from the content.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    QSize declared = reader.size();
    if (!SizeWithinBounds(declared)) return {};
    if (fitInto.isValid() &&
        (declared.width() > fitInto.width() || declared.height() > fitInto.height())) {
        reader.setScaledSize(declared.scaled(fitInto, Qt::KeepAspectRatio).expandedTo({1, 1}));
    }
    QImage picture;
    if (!reader.read(&picture)) return {};
    return picture;
}
