// What the transfer dialog says about bytes, rate and time left.
#include "transfer/progress_text.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: bytes done and total, rate in bytes per second, and the exact text
// expected. A total of 0 stands for a size not yet known, and a rate of 0 stands for no rate, so
// neither a rate nor a time is shown.
struct ProgressCase {
    uint64_t done, total;
    double rate;
    const char* text;
};

class ProgressTextTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTextTest, SaysBytesRateAndTimeLeft) {
    const ProgressCase& c = GetParam();
    EXPECT_EQ(DescribeProgress(c.done, c.total, c.rate).toStdString(), c.text);
}

// Sizes are divided by 1024 and shown with one decimal, and times left round up. For example, 5120
// bytes left at 960 B/s is 5.33 s, shown as 6 s, and 1048576 bytes at 960 B/s is 1092 s (about
// 18.2 min), shown as 19 min. A file whose done equals its total shows no time left.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTextTest,
    ::testing::Values(
        ProgressCase{0, 0, 0, "0 bytes"},  // a download's size comes with its first reply
        ProgressCase{512, 0, 0, "512 bytes"}, ProgressCase{0, 9000, 0, "0 bytes of 8.8 KB"},
        ProgressCase{4096, 9216, 960, "4.0 KB of 9.0 KB, 960 B/s, 6 s left"},
        ProgressCase{9216, 9216, 960, "9.0 KB of 9.0 KB, 960 B/s"},
        ProgressCase{0, 1048576, 960, "0 bytes of 1.0 MB, 960 B/s, 19 min left"},
        ProgressCase{1048576, 3145728, 2097152, "1.0 MB of 3.0 MB, 2.0 MB/s, 1 s left"}));

struct BatchCase {
    uint64_t done, total;
    bool totalKnown;
    double rate;
    const char* text;
};

class BatchTextTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTextTest, SaysTheWholeBatch) {
    const BatchCase& c = GetParam();
    EXPECT_EQ(DescribeBatch(c.done, c.total, c.totalKnown, c.rate).toStdString(), c.text);
}

// A batch rounds the same way: 81920 bytes left at 960 B/s is 85.3 s, shown as 86 s. When
// totalKnown is false, the total gets "so far" and the time gets "at least", as 10240 bytes left
// giving 10.7 s, shown as 11 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchTextTest,
    ::testing::Values(BatchCase{0, 0, false, 0, "Batch: 0 bytes"},
                      BatchCase{4096, 122880, true, 0, "Batch: 4.0 KB of 120.0 KB"},
                      BatchCase{40960, 122880, true, 960,
                                "Batch: 40.0 KB of 120.0 KB, 960 B/s, 86 s left"},
                      // A download knows only the sizes of the files it has begun.
                      BatchCase{40960, 51200, false, 960,
                                "Batch: 40.0 KB of 50.0 KB so far, 960 B/s, at least 11 s left"},
                      BatchCase{51200, 51200, true, 960, "Batch: 50.0 KB of 50.0 KB, 960 B/s"}));

struct OutcomeCase {
    const char* did;
    int files;
    const char* place;
    int failed;
    const char* text;
};

// The singular "file" is used only for exactly 1. The ", N failed" tail appears only when failed
// is above zero.
TEST(OutcomeTextTest, SaysWhatArrivedAndWhatFailed) {
    const OutcomeCase cases[] = {
        {"Saved", 3, "~/Pictures", 0, "Saved 3 files to ~/Pictures"},
        {"Uploaded", 1, "Images", 0, "Uploaded 1 file to Images"},
        {"Uploaded", 1, "Images", 2, "Uploaded 1 file to Images, 2 failed"},
        {"Saved", 0, "/tmp/x", 1, "Saved 0 files to /tmp/x, 1 failed"},
    };
    for (const OutcomeCase& c : cases) {
        EXPECT_EQ(DescribeOutcome(c.did, c.files, c.place, c.failed).toStdString(), c.text);
    }
}

TEST(StoppingTextTest, NamesTheFileAndTheWait) {
    EXPECT_EQ(StoppingText("song.mid", 19).toStdString(), "Stopping after song.mid (about 19 s)");
    EXPECT_EQ(StoppingText("song.mid", -1).toStdString(), "Stopping after song.mid");
    // A rate of 0 yields -1, which StoppingText shows with no time at all. 1001 bytes at 10 B/s is
    // 100.1 s, rounded up to 101.
    EXPECT_EQ(SecondsLeft(0, 1000, 0), -1);
    EXPECT_EQ(SecondsLeft(1000, 1000, 10), 0);
    EXPECT_EQ(SecondsLeft(0, 1001, 10), 101);
}

}  // namespace
