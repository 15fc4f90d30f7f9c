// What the transfer dialog says about a file under way: bytes done of total, the rate and the
// time left. Pure functions; any thread.
#pragma once

#include <QString>
#include <cstdint>

// "1.5 KB", "12 bytes", "3.2 MB": sizes in units of 1024.
QString DescribeSize(uint64_t bytes);

// The seconds left at that rate, rounded up; -1 when the rate is not known yet (rate <= 0).
int SecondsLeft(uint64_t done, uint64_t total, double bytesPerSecond);

// "4.0 KB of 9.0 KB, 960 B/s, 6 s left". The rate and the time left are left out
// until rate is known (> 0); a total of 0 (not known yet) gives only the bytes done.
QString DescribeProgress(uint64_t done, uint64_t total, double bytesPerSecond);

// The whole batch, for the line under the batch bar: "Batch: 40.0 KB of 120.0 KB, 960 B/s,
// 1 min left". totalKnown false (a download whose later files' sizes have not come yet):
// total is what is known so far, "Batch: 40.0 KB of 50.0 KB so far, 960 B/s, at least 11 s
// left".
QString DescribeBatch(uint64_t done, uint64_t total, bool totalKnown, double bytesPerSecond);

// What a finished transfer did, for the status bar: "Saved 3 files to ~/Pictures",
// "Uploaded 1 file to Images, 1 failed". did is the verb, already translated ("Saved", "Uploaded");
// files counts those that arrived, failed those that did not.
QString DescribeOutcome(const QString& did, int files, const QString& place, int failed);

// What Cancel shows: the file in progress is finished first, as the link cannot end a
// transfer part-way and stay in step with the phone. secondsLeft < 0: not known yet.
QString StoppingText(const QString& name, int secondsLeft);
