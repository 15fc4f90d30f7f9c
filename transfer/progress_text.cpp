/*
 * Turns byte counts, rates and times into the short translated phrases the transfer dialog shows.
 * DescribeProgress and DescribeBatch build their lines from DescribeSize, a rate text and
 * SecondsLeft. Each line adds its rate and time parts only once the rate is positive. Pure
 * functions with no shared state.
 */
#include "transfer/progress_text.h"

#include <QCoreApplication>
#include <cmath>

namespace {

QString DescribeTime(int seconds) {
    // Under 90 seconds the count is shown in seconds. From 90 up it is shown in minutes, rounded
    // up, so 90 s reads "2 min" and 150 s reads "3 min".
    if (seconds < 90)
        return QCoreApplication::translate("Transfer", "%1 s", "seconds").arg(seconds);
    return QCoreApplication::translate("Transfer", "%1 min", "minutes").arg((seconds + 59) / 60);
}

// The rate in the short units that fit the progress window's line.
QString DescribeRate(uint64_t bytesPerSecond) {
    // Below 1024 the rate uses a bare "B" rather than DescribeSize's "bytes", so "960 B/s" stays
    // short. From 1024 up it uses the same KB and MB text as sizes.
    if (bytesPerSecond < 1024)
        return QCoreApplication::translate("Transfer", "%1 B", "bytes, in a rate")
            .arg(bytesPerSecond);
    return DescribeSize(bytesPerSecond);
}

}  // namespace

QString DescribeSize(uint64_t bytes) {
    // Counts below 1024 go through %n so that translations can choose plural forms, and the int
    // cast cannot overflow there.
    if (bytes == 1) return QCoreApplication::translate("Transfer", "1 byte");
    if (bytes < 1024)
        return QCoreApplication::translate("Transfer", "%n bytes", nullptr,
                                           static_cast<int>(bytes));
    // One decimal place is shown, so 1536 bytes gives "1.5 KB". From 1048576 bytes up the unit is
    // MB, so 1572864 bytes gives "1.5 MB".
    double kib = bytes / 1024.0;
    if (kib < 1024) return QCoreApplication::translate("Transfer", "%1 KB").arg(kib, 0, 'f', 1);
    return QCoreApplication::translate("Transfer", "%1 MB").arg(kib / 1024.0, 0, 'f', 1);
}

int SecondsLeft(uint64_t done, uint64_t total, double bytesPerSecond) {
    // The rate is checked first, so an unknown rate gives -1 even for a finished file. For
    // example, 5120 bytes left at 960 B/s is about 5.33 seconds, which rounds up to 6.
    if (bytesPerSecond <= 0) return -1;
    if (done >= total) return 0;
    return static_cast<int>(std::ceil(static_cast<double>(total - done) / bytesPerSecond));
}

QString DescribeProgress(uint64_t done, uint64_t total, double bytesPerSecond) {
    // Without a total no rate or time is shown either, since the time left needs the total.
    if (total == 0) return DescribeSize(done);
    QString text =
        QCoreApplication::translate("Transfer", "%1 of %2", "bytes done of the file's size")
            .arg(DescribeSize(done), DescribeSize(total));
    if (bytesPerSecond <= 0) return text;
    text += QCoreApplication::translate("Transfer", ", %1/s", "the transfer's rate")
                .arg(DescribeRate(static_cast<uint64_t>(bytesPerSecond)));
    int left = SecondsLeft(done, total, bytesPerSecond);
    // A result of 0 means the file is done, so "0 s left" never appears.
    if (left > 0)
        text += QCoreApplication::translate("Transfer", ", %1 left", "the time still needed")
                    .arg(DescribeTime(left));
    return text;
}

QString DescribeBatch(uint64_t done, uint64_t total, bool totalKnown, double bytesPerSecond) {
    // A zero total shows only the bytes done, whatever totalKnown says.
    if (total == 0)
        return QCoreApplication::translate("Transfer", "Batch: %1", "bytes of the batch done")
            .arg(DescribeSize(done));
    QString text =
        totalKnown ? QCoreApplication::translate("Transfer", "Batch: %1 of %2",
                                                 "bytes of the batch done, of the batch's size")
                   : QCoreApplication::translate("Transfer", "Batch: %1 of %2 so far",
                                                 "bytes of the batch done, of the sizes known yet");
    text = text.arg(DescribeSize(done), DescribeSize(total));
    if (bytesPerSecond <= 0) return text;
    text += QCoreApplication::translate("Transfer", ", %1/s", "the transfer's rate")
                .arg(DescribeRate(static_cast<uint64_t>(bytesPerSecond)));
    int left = SecondsLeft(done, total, bytesPerSecond);
    if (left > 0) {
        // When later sizes are not known, the total is only a floor, so the time computed from it
        // is a lower bound.
        const QString leftText =
            totalKnown
                ? QCoreApplication::translate("Transfer", ", %1 left", "the time still needed")
                : QCoreApplication::translate("Transfer", ", at least %1 left",
                                              "the time still needed, as later sizes are not "
                                              "known yet");
        text += leftText.arg(DescribeTime(left));
    }
    return text;
}

QString DescribeOutcome(const QString& did, int files, const QString& place, int failed) {
    // "1 file" on its own: the English source has no plural forms of its own.
    QString text =
        files == 1
            ? QCoreApplication::translate("Transfer", "%1 1 file to %2",
                                          "%1 is the verb (Saved, Uploaded), %2 the folder")
            : QCoreApplication::translate("Transfer", "%1 %n files to %2",
                                          "%1 is the verb (Saved, Uploaded), %2 the folder", files);
    text = text.arg(did, place);
    // Nothing is added when no file failed.
    if (failed > 0)
        text += QCoreApplication::translate("Transfer", ", %n failed",
                                            "files of the transfer that did not arrive", failed);
    return text;
}

QString StoppingText(const QString& name, int secondsLeft) {
    // A negative count means the rate is not known yet, so the estimate is left out.
    if (secondsLeft < 0)
        return QCoreApplication::translate("Transfer", "Stopping after %1",
                                           "%1 is the file being transferred")
            .arg(name);
    return QCoreApplication::translate("Transfer", "Stopping after %1 (about %2 s)")
        .arg(name)
        .arg(secondsLeft);
}
