// The cost of a phone picture that only just passes the structure check, against the time a
// real thumbnail takes, and the time the check needs to refuse the slowest picture of the
// issue (190,000 empty scans, 2 MiB).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include "../tests/lists/empty_scans_jpeg.h"
#include "lists/phone_picture.h"

namespace {

QByteArray Jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x / 16, y / 16, (x ^ y) & 0x3F));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 90);
    return bytes;
}

void Decode(benchmark::State& state, const QByteArray& bytes) {
    bool decoded = false;
    for (auto _ : state) {
        QImage picture = DecodePhonePicture(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                            static_cast<size_t>(bytes.size()), QSize(50, 50));
        decoded = !picture.isNull();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["decoded"] = decoded;
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_Thumbnail160x120(benchmark::State& state) {
    Decode(state, Jpeg(160, 120));
}

void BM_Baseline4096(benchmark::State& state) {
    Decode(state, Jpeg(4096, 4096));
}

// The worst structure let through: the largest frame, three components, every scan allowed.
void BM_MostScansLetThrough(benchmark::State& state) {
    Decode(state, empty_scans::Picture(kMaxPhonePictureSide, kMaxThumbnailScans,
                                       static_cast<int>(state.range(0))));
}

void BM_RefusedEmptyScans(benchmark::State& state) {
    Decode(state, empty_scans::Picture(kMaxPhonePictureSide, static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_Thumbnail160x120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostScansLetThrough)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefusedEmptyScans)->Arg(1000)->Arg(10000)->Arg(190000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
