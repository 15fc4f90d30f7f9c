#include "transfer/progress_text.h"

#include <cmath>

namespace {

QString DescribeTime(int seconds) {
    if (seconds < 90) return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min").arg((seconds + 59) / 60);
}

// The rate in the short units that fit the progress window's line.
QString DescribeRate(uint64_t bytesPerSecond) {
    if (bytesPerSecond < 1024) return QStringLiteral("%1 B").arg(bytesPerSecond);
    return DescribeSize(bytesPerSecond);
}

}  // namespace

QString DescribeSize(uint64_t bytes) {
    if (bytes == 1) return QStringLiteral("1 byte");
    if (bytes < 1024) return QStringLiteral("%1 bytes").arg(bytes);
    double kib = bytes / 1024.0;
    if (kib < 1024) return QStringLiteral("%1 KB").arg(kib, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(kib / 1024.0, 0, 'f', 1);
}

int SecondsLeft(uint64_t done, uint64_t total, double bytesPerSecond) {
    if (bytesPerSecond <= 0) return -1;
    if (done >= total) return 0;
    return static_cast<int>(std::ceil(static_cast<double>(total - done) / bytesPerSecond));
}

QString DescribeProgress(uint64_t done, uint64_t total, double bytesPerSecond) {
    if (total == 0) return DescribeSize(done);
    QString text = QStringLiteral("%1 of %2").arg(DescribeSize(done), DescribeSize(total));
    if (bytesPerSecond <= 0) return text;
    text += QStringLiteral(", %1/s").arg(DescribeRate(static_cast<uint64_t>(bytesPerSecond)));
    int left = SecondsLeft(done, total, bytesPerSecond);
    if (left > 0) text += QStringLiteral(", %1 left").arg(DescribeTime(left));
    return text;
}

QString DescribeBatch(uint64_t done, uint64_t total, bool totalKnown, double bytesPerSecond) {
    QString text = QStringLiteral("Batch: %1").arg(DescribeSize(done));
    if (total == 0) return text;
    text += QStringLiteral(" of %1").arg(DescribeSize(total));
    if (!totalKnown) text += QStringLiteral(" so far");
    if (bytesPerSecond <= 0) return text;
    text += QStringLiteral(", %1/s").arg(DescribeRate(static_cast<uint64_t>(bytesPerSecond)));
    int left = SecondsLeft(done, total, bytesPerSecond);
    if (left > 0) {
        const QString leftText =
            totalKnown ? QStringLiteral(", %1 left") : QStringLiteral(", at least %1 left");
        text += leftText.arg(DescribeTime(left));
    }
    return text;
}

QString DescribeOutcome(const QString& did, int files, const QString& place, int failed) {
    QString text = QStringLiteral("%1 %2 %3 to %4")
                       .arg(did)
                       .arg(files)
                       .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                       .arg(place);
    if (failed > 0) text += QStringLiteral(", %1 failed").arg(failed);
    return text;
}

QString StoppingText(const QString& name, int secondsLeft) {
    if (secondsLeft < 0) return QStringLiteral("Stopping after %1").arg(name);
    return QStringLiteral("Stopping after %1 (about %2 s)").arg(name).arg(secondsLeft);
}
