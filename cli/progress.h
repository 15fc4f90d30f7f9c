// The one-line progress display of a transfer on a terminal: the file's place in its batch,
// name, bytes done of the total, rate and time left, and the whole batch's time left, redrawn
// in place and cleared when the transfer ends.
//
// Used from the thread that runs the transfer (PhoneLink calls ByteProgress on it).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "link/phone_link.h"

namespace cli {

// "12.3 KB", "1.0 MB", "512 B".
std::string HumanBytes(uint64_t bytes);

// The text of one progress line, without the carriage return: name, done of total, rate per
// second over elapsed seconds, and the time left at that rate ("--:--" before any rate).
std::string ProgressText(const std::string& name, uint64_t done, uint64_t total,
                         double elapsedSeconds);

// Where a batch stands while one of its files moves.
struct BatchState {
    int files = 0;    // planned so far (a backup learns its files folder by folder)
    int settled = 0;  // done, failed, skipped or not there
    int moved = 0;    // done, their bytes in movedBytes
    uint64_t movedBytes = 0;
    double seconds = 0;  // since the batch was planned
};

// "2 of 8" and "all 3:10 left" for the file moving (done of total bytes): the files not yet
// begun count at the mean size of those whose size is known, at the batch's rate so far.
// Empty for a batch of one file.
std::string BatchPlace(const BatchState& batch);
std::string BatchTimeLeft(const BatchState& batch, uint64_t done, uint64_t total);

// The line a batch ends with: "4 files, 39.1 KB in 0:02, 1 skipped, 0 failed" (skipped only
// when any were).
std::string SummaryText(int files, uint64_t bytes, double seconds, int skipped, int failed);

// One count a batch tells in its summary in place of "skipped" ("3 new"); key names it in
// --json.
struct SummaryCount {
    std::string key;
    std::string text;
    int count = 0;
};
// "42 files, 1.2 MB in 0:03, 3 new, 1 updated, 0 failed".
std::string SummaryText(int files, uint64_t bytes, double seconds,
                        const std::vector<SummaryCount>& counts, int failed);

class ProgressLine {
  public:
    // Draws on out only when enabled (the caller decides: out is a terminal, not --quiet).
    ProgressLine(std::FILE* out, bool enabled);
    // Clears whatever line is still drawn.
    ~ProgressLine();

    // The callback for one transfer of name; restarts the file's clock.
    ByteProgress For(const std::string& name);
    // More files in the batch; the first call starts the batch's clock.
    void Plan(int files);
    // One planned file is over (moved: it arrived or went whole, bytes long).
    void Settled(bool moved, uint64_t bytes);
    // Removes the line, so the next output starts on a clean line.
    void Clear();

  private:
    void Draw(const std::string& name, uint64_t done, uint64_t total);

    std::FILE* out_;
    bool enabled_;
    bool drawn_ = false;
    BatchState batch_;
    std::chrono::steady_clock::time_point batchStart_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace cli
