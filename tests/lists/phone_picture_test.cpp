// Pictures from the phone: what decodes, at what size, and the hostile inputs that once
// crashed, hung or exhausted the window.
#include "lists/phone_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <vector>

namespace {

QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray Jpeg(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Encode(image, "jpeg");
}

QImage Decode(const QByteArray& bytes, QSize fitInto = QSize()) {
    return DecodePhonePicture(reinterpret_cast<const uint8_t*>(bytes.constData()),
                              static_cast<size_t>(bytes.size()), fitInto);
}

// The JPEG with the width and height of its frame header replaced.
QByteArray DeclaringSize(QByteArray jpeg, int width, int height) {
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        auto marker = static_cast<uint8_t>(jpeg[i + 1]);
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
    }
    return {};
}

QByteArray Hex(std::initializer_list<int> bytes) {
    QByteArray result;
    for (int b : bytes) result.append(static_cast<char>(b));
    return result;
}

TEST(PhonePicture, JpegDecodesWithItsColours) {
    QImage picture = Decode(Jpeg(30, 20, Qt::blue));
    ASSERT_EQ(picture.size(), QSize(30, 20));
    QRgb centre = picture.pixel(15, 10);
    EXPECT_GT(qBlue(centre), 200);
    EXPECT_LT(qRed(centre), 60);
}

TEST(PhonePicture, LargePictureDecodesReducedToFit) {
    struct Case {
        QSize source;
        QSize fitInto;
        QSize expected;
    };
    for (const Case& c : std::vector<Case>{{{400, 300}, {50, 50}, {50, 37}},
                                           {{300, 400}, {50, 50}, {37, 50}},
                                           {{40, 30}, {50, 50}, {40, 30}},
                                           {{4096, 16}, {50, 50}, {50, 1}}}) {
        QImage picture = Decode(Jpeg(c.source.width(), c.source.height(), Qt::red), c.fitInto);
        EXPECT_EQ(picture.size(), c.expected) << c.source.width() << "x" << c.source.height();
    }
}

TEST(PhonePicture, OnlyJpegIsDecoded) {
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::green);
    for (const char* format : {"png", "ppm", "pgm", "bmp", "xpm"}) {
        QByteArray bytes = Encode(small, format);
        ASSERT_FALSE(bytes.isEmpty()) << format;
        EXPECT_TRUE(Decode(bytes).isNull()) << format;
    }
}

TEST(PhonePicture, HostileInputsGiveNoPicture) {
    QByteArray jpeg = Jpeg(16, 16, Qt::gray);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    std::vector<Case> cases = {
        {"nothing", QByteArray()},
        {"text", "not a picture at all"},
        {"start of image and a comment that runs off the end",
         Hex({0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x40})},
        {"twenty bytes of broken headers",
         Hex({0xff, 0xd8, 0xff, 0xe0, 0x49, 0x2a, 0x00, 0x69, 0x63, 0x00,
              0xb3, 0x00, 0xff, 0xdb, 0x00, 0x07, 0x00, 0x00, 0x00, 0xff})},
        {"declares 17490 x 18760", DeclaringSize(jpeg, 17490, 18760)},
        {"declares 4097 wide", DeclaringSize(jpeg, 4097, 16)},
        {"declares zero height", DeclaringSize(jpeg, 16, 0)},
        {"cut in half", jpeg.left(jpeg.size() / 2)},
        {"start of image only", Hex({0xFF, 0xD8, 0xFF})},
        {"larger than any thumbnail",
         jpeg + QByteArray(static_cast<qsizetype>(kMaxPhonePictureBytes), '\0')},
    };
    for (const Case& c : cases) {
        QImage picture = Decode(c.bytes, QSize(50, 50));
        // A cut picture may still decode partly; it never comes out larger than asked.
        EXPECT_TRUE(picture.isNull() || (picture.width() <= 50 && picture.height() <= 50))
            << c.what;
        if (c.what != std::string("cut in half")) {
            EXPECT_TRUE(picture.isNull()) << c.what;
        }
    }
    EXPECT_TRUE(DecodePhonePicture(nullptr, 0).isNull());
}

}  // namespace
