// Pictures from the phone: what decodes, at what size, and the hostile inputs that once
// crashed, hung or exhausted the window.
#include "lists/phone_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "empty_scans_jpeg.h"
#include "lists/picture_decoder.h"
#include "lists/picture_structure.h"

namespace {

// Writes the image into an in-memory buffer in the named Qt format. If that format can't be
// written, the array stays empty, which OnlyJpegIsDecoded asserts against before relying on the
// bytes.
QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A uniformly filled picture gives the tests known colours and sizes without fixture files. JPEG
// is lossy, so the colour checks use ranges rather than exact values.
QByteArray Jpeg(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Encode(image, "jpeg");
}

// Views the array's storage as unsigned bytes; the pointer is only good while bytes lives
// unchanged.
const uint8_t* Bytes(const QByteArray& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

// With the default empty size, JpegDecodesWithItsColours gets the picture back at its own 30 x 20.
QImage Decode(const QByteArray& bytes, QSize fitInto = QSize()) {
    return DecodePhonePicture(Bytes(bytes), static_cast<size_t>(bytes.size()), fitInto);
}

PictureStructure Structure(const QByteArray& bytes) {
    return CheckPictureStructure(Bytes(bytes), static_cast<size_t>(bytes.size()));
}

// Like Jpeg, but written with progressive scans, so the picture is spread over several scans
// instead of one.
QByteArray ProgressiveJpeg(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// The JPEG with the first byte value from replaced by to (from must occur).
QByteArray Replaced(QByteArray jpeg, const QByteArray& from, const QByteArray& to) {
    // When from is absent the result is empty. CostlyOrBrokenShapesAreRefused asserts every case
    // is non-empty, so a pattern that stops matching fails that test instead of checking nothing.
    qsizetype at = jpeg.indexOf(from);
    return at < 0 ? QByteArray() : jpeg.replace(at, from.size(), to);
}

// count segments of that marker inserted after the start of image.
QByteArray WithSegments(const QByteArray& jpeg, int marker, int count) {
    QByteArray segment;
    // Each segment is FF, the marker, then a big-endian length of 4 that counts the two length
    // bytes plus the two data bytes "ab". A parser that honours the length therefore lands on the
    // next marker.
    segment.append('\xFF').append(static_cast<char>(marker)).append('\0').append('\4');
    segment.append("ab");
    // left(2) keeps the start-of-image marker FF D8 in front, ahead of the inserted segments.
    return jpeg.left(2) + segment.repeated(count) + jpeg.mid(2);
}

// The JPEG with the width and height of its frame header replaced.
QByteArray DeclaringSize(QByteArray jpeg, int width, int height) {
    // Finds the first baseline (C0) or progressive (C2) frame marker; the bound keeps every
    // written index up to i + 8 inside the array. After the marker come a two-byte length, a
    // precision byte, then height and width, each big-endian, hence offsets 5 to 8; for example,
    // 4097 is written as 0x10 then 0x01.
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
    // With no frame found the result is empty, and such a case then exercises empty input.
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
    // The centre pixel of the blue fill must come out strongly blue and weakly red.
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
    // 400 x 300 into 50 x 50: the width limits, and 300 * 50 / 400 = 37.5 gives the expected 37. A
    // picture already smaller is not enlarged, and 4096 x 16 shrinks to 50 x 1 rather than to zero
    // height.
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
    // Each of these is a well-formed picture in another format, so a null result shows refusal by
    // format, not by damage.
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
    // The last case pads a valid JPEG with kMaxPhonePictureBytes zeros, so it exceeds that limit
    // by the JPEG's own length.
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
        // Only the half-cut JPEG may yield a partial picture; every other case must give nothing
        // at all.
        if (c.what != std::string("cut in half")) {
            EXPECT_TRUE(picture.isNull()) << c.what;
        }
    }
    // A null pointer with zero length must also give a null image.
    EXPECT_TRUE(DecodePhonePicture(nullptr, 0).isNull());
}

TEST(PictureStructure, ThumbnailShapesPass) {
    QImage grey(24, 24, QImage::Format_Grayscale8);
    grey.fill(128);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // These shapes must pass, including exactly kMaxThumbnailScans scans. Chopping four bytes
    // drops the two-byte end-of-image marker and two bytes of scan data, yet the structure still
    // counts as Fits.
    for (const Case& c : std::vector<Case>{
             {"baseline colour", Jpeg(30, 20, Qt::blue)},
             {"baseline grey", Encode(grey, "jpeg")},
             {"progressive colour", ProgressiveJpeg(80, 60, Qt::green)},
             {"the most scans let through", empty_scans::Picture(64, kMaxThumbnailScans, 3)},
             {"cut after its first scan", Jpeg(30, 20, Qt::blue).chopped(4)},
         }) {
        EXPECT_EQ(Structure(c.bytes), PictureStructure::Fits) << c.what;
    }
}

TEST(PictureStructure, CostlyOrBrokenShapesAreRefused) {
    // Counting the three table segments of tables, adding kMaxThumbnailSegments - 2 segments is
    // one over the limit, while kMaxThumbnailSegments - 3, checked after the loop, lands exactly
    // on it.
    const QByteArray jpeg = Jpeg(16, 16, Qt::gray);
    // The start of the encoder's baseline frame: marker FF C0, length 17 and 8-bit precision.
    // Swapping C0 for C9 or C3, or the precision for 0x0C, gives the coding variants below.
    const QByteArray frame("\xFF\xC0\x00\x11\x08", 5);
    const QByteArray tables = empty_scans::Picture(16, 2);  // three table segments
    struct Case {
        const char* what;
        QByteArray bytes;
        PictureStructure expected;
    };
    // In the component cases, 01 22 00 is component 1 sampled 2 by 2 with table 0, and 42 makes it
    // 4 across. In 10 03 01, 10 is the low byte of width 16, 03 is the component count, and 01 is
    // the first component; the count becomes 4. The two-frames case repeats the 19-byte frame
    // segment: the marker plus 17 bytes.
    for (const Case& c : std::vector<Case>{
             {"text", "not a picture at all", PictureStructure::NotJpeg},
             {"one scan too many", empty_scans::Picture(64, kMaxThumbnailScans + 1),
              PictureStructure::TooManyScans},
             {"arithmetic coding", Replaced(jpeg, frame, QByteArray("\xFF\xC9\x00\x11\x08", 5)),
              PictureStructure::UnsupportedCoding},
             {"lossless", Replaced(jpeg, frame, QByteArray("\xFF\xC3\x00\x11\x08", 5)),
              PictureStructure::UnsupportedCoding},
             {"twelve bits a sample", Replaced(jpeg, frame, QByteArray("\xFF\xC0\x00\x11\x0C", 5)),
              PictureStructure::UnsupportedCoding},
             {"sampled four times across",
              Replaced(jpeg, QByteArray("\x01\x22\x00", 3), QByteArray("\x01\x42\x00", 3)),
              PictureStructure::UnsupportedComponents},
             {"four components",
              Replaced(jpeg, QByteArray("\x10\x03\x01", 3), QByteArray("\x10\x04\x01", 3)),
              PictureStructure::UnsupportedComponents},
             {"declares 4097 wide", DeclaringSize(jpeg, 4097, 16), PictureStructure::TooLarge},
             {"declares zero height", DeclaringSize(jpeg, 16, 0), PictureStructure::Malformed},
             {"comments past the limit", WithSegments(tables, 0xFE, kMaxThumbnailSegments - 2),
              PictureStructure::TooManySegments},
             {"application data past the limit",
              WithSegments(tables, 0xE1, kMaxThumbnailSegments - 2),
              PictureStructure::TooManySegments},
             {"an unknown marker", WithSegments(jpeg, 0xF3, 1), PictureStructure::Malformed},
             {"a segment that runs off the end", Hex({0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x40}),
              PictureStructure::Malformed},
             {"a segment of length 0", Hex({0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x00, 0xFF, 0xD9}),
              PictureStructure::Malformed},
             {"a scan before its frame",
              Hex({0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xFF,
                   0xD9}),
              PictureStructure::Malformed},
             {"two frames",
              jpeg.left(jpeg.indexOf(frame)) + jpeg.mid(jpeg.indexOf(frame), 19) +
                  jpeg.mid(jpeg.indexOf(frame)),
              PictureStructure::Malformed},
             {"no scan at all", jpeg.left(jpeg.indexOf("\xFF\xDA")) + "\xFF\xD9",
              PictureStructure::Malformed},
         }) {
        // Each refused shape is also fed to the decoder, which must likewise give no picture.
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        EXPECT_EQ(Structure(c.bytes), c.expected) << c.what;
        EXPECT_TRUE(Decode(c.bytes, QSize(50, 50)).isNull()) << c.what;
    }
    // Up to the limit passes.
    EXPECT_EQ(Structure(WithSegments(tables, 0xFE, kMaxThumbnailSegments - 3)),
              PictureStructure::Fits);
}

TEST(PictureStructure, EveryCutOfAPictureIsReadWithinItsBytes) {
    const QByteArray jpeg = ProgressiveJpeg(40, 30, Qt::red);
    // Lengths run from 0 up to the whole size inclusive. The results are ignored: the test is only
    // that neither call reads past the copy.
    for (qsizetype length = 0; length <= jpeg.size(); ++length) {
        // A copy of exactly that length, so that a read past it is an error a sanitizer sees.
        std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + length);
        CheckPictureStructure(cut.data(), cut.size());
        DecodePhonePicture(cut.data(), cut.size(), QSize(50, 50));
    }
}

// Progressive pictures of 4096 x 4096 made of empty scans: 1,000 of them took a decoder 1.4 s,
// 10,000 took 14 s, and 190,000 (2 MiB) about 400 s. They are refused before any decoding.
TEST(PhonePicture, PicturesOfManyEmptyScansAreRefusedBeforeDecoding) {
    // Each picture stays within kMaxPhonePictureBytes, as the assertion checks, so only its scan
    // count can get it refused.
    for (int scans : {1000, 10000, 190000}) {
        QByteArray picture = empty_scans::Picture(kMaxPhonePictureSide, scans);
        ASSERT_LE(static_cast<size_t>(picture.size()), kMaxPhonePictureBytes) << scans;
        EXPECT_EQ(Structure(picture), PictureStructure::TooManyScans) << scans;
        // The decoder asks whether it is abandoned between rows: never asked, never decoded.
        bool decoding = false;
        // The callback returns false and would never stop a decode; it only records that a decode
        // reached a row.
        QImage decoded = DecodePhonePicture(Bytes(picture), static_cast<size_t>(picture.size()),
                                            QSize(50, 50), [&decoding] {
                                                decoding = true;
                                                return false;
                                            });
        EXPECT_TRUE(decoded.isNull()) << scans;
        EXPECT_FALSE(decoding) << scans;
    }
}

TEST(PhonePicture, AnAbandonedDecodeGivesNoPicture) {
    // The first decode is abandoned at its first question and gives null. The second is never
    // abandoned and gives the fitted 50 x 37.
    const QByteArray jpeg = ProgressiveJpeg(400, 300, Qt::blue);
    bool asked = false;
    auto abandonedAtOnce = [&asked] {
        asked = true;
        return true;
    };
    EXPECT_TRUE(DecodePhonePicture(Bytes(jpeg), static_cast<size_t>(jpeg.size()), QSize(50, 50),
                                   abandonedAtOnce)
                    .isNull());
    EXPECT_TRUE(asked);
    EXPECT_EQ(DecodePhonePicture(Bytes(jpeg), static_cast<size_t>(jpeg.size()), QSize(50, 50),
                                 [] { return false; })
                  .size(),
              QSize(50, 37));
}

// A decode the test holds until it opens the latch.
class Latch {
  public:
    // Marks the decode as entered and wakes WaitUntilEntered, then holds the decoding thread until
    // Open; the wait releases the mutex meanwhile.
    void Enter() {
        std::unique_lock<std::mutex> held(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        // Bounded only so that a fault fails the test instead of hanging it.
        m_changed.wait_for(held, std::chrono::seconds(20), [this] { return m_open; });
    }
    // Blocks the test thread until Enter has run, so the steps after it know the decode is being
    // held.
    void WaitUntilEntered() {
        std::unique_lock<std::mutex> held(m_mutex);
        m_changed.wait(held, [this] { return m_entered; });
    }
    void Open() {
        std::lock_guard<std::mutex> held(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool IsOpen() {
        std::lock_guard<std::mutex> held(m_mutex);
        return m_open;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Both flags only go from false to true, always under m_mutex, and m_changed is notified after
    // either change.
    bool m_entered = false;
    bool m_open = false;
};

// The callback here reports the result as still wanted. A value holding a null image means the
// decode ran and refused the bytes, which differs from an empty optional.
TEST(PictureDecoder, DecodesOnItsThread) {
    PictureDecoder decoder;
    const QByteArray jpeg = Jpeg(400, 300, Qt::red);
    std::optional<QImage> picture = decoder.Decode(std::vector<uint8_t>(jpeg.begin(), jpeg.end()),
                                                   QSize(50, 50), [] { return true; });
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(50, 37));
    std::optional<QImage> junk =
        decoder.Decode(std::vector<uint8_t>{'x', 'y'}, QSize(50, 50), [] { return true; });
    ASSERT_TRUE(junk.has_value());
    EXPECT_TRUE(junk->isNull());
}

// The waiting side gives up without waiting for the decode; the decode hears it was abandoned,
// and its late picture never reaches the next one who asks.
TEST(PictureDecoder, AWaitEndsWhenNoLongerWantedWhileTheDecodeGoesOn) {
    Latch latch;
    std::atomic<bool> abandonedSeen{false};
    bool first = true;
    PictureDecoder decoder(
        [&](const uint8_t* bytes, size_t count, QSize fitInto, const DecodeAbandoned& abandoned) {
            if (std::exchange(first, false)) {
                latch.Enter();
                abandonedSeen = abandoned();
            }
            return DecodePhonePicture(bytes, count, fitInto, abandoned);
        });
    const QByteArray red = Jpeg(40, 30, Qt::red);
    std::atomic<bool> wanted{true};
    // Starts out holding a value, so the later check proves that Decode returned an empty
    // optional.
    std::optional<QImage> given = QImage();
    bool stillDecoding = false;
    std::thread waiter([&] {
        given = decoder.Decode(std::vector<uint8_t>(red.begin(), red.end()), QSize(50, 50),
                               [&wanted] { return wanted.load(); });
        // Read right after Decode returns: a latch that is still shut shows the wait ended while
        // the decode was held.
        stillDecoding = !latch.IsOpen();
    });
    latch.WaitUntilEntered();
    // Wake follows the change to wanted so that the waiting Decode sees it; the test expects
    // Decode to return without a value.
    wanted = false;
    decoder.Wake();
    waiter.join();
    EXPECT_FALSE(given.has_value());
    EXPECT_TRUE(stillDecoding);
    // Only now is the first decode released; its red 40 x 30 picture must not be handed to the
    // blue request below.
    latch.Open();

    const QByteArray blue = Jpeg(30, 20, Qt::blue);
    std::optional<QImage> next = decoder.Decode(std::vector<uint8_t>(blue.begin(), blue.end()),
                                                QSize(50, 50), [] { return true; });
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->size(), QSize(30, 20));
    // abandonedSeen is checked only after the second Decode has returned.
    EXPECT_TRUE(abandonedSeen);
}

}  // namespace
