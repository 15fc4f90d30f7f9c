/*
 * Formats sizes, times and progress text, and draws a single in-place progress line through
 * ProgressLine. For hands each transfer a callback that redraws through Draw, at most once per
 * interval. Plan and Settled keep the batch counts that BatchPlace and BatchTimeLeft turn into the
 * batch prefix and the batch's time left. Clear erases the line, and the destructor calls it.
 */
#include "cli/progress.h"

#include <algorithm>

namespace cli {
namespace {

// Redrawing more often than this only costs time on a slow terminal.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Clock(double seconds) {
    // Rounds to the nearest second, and hours appear only from 3600 s on, so 65.4 gives "1:05" and
    // 3725 gives "1:02:05".
    long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

std::string HumanBytes(uint64_t bytes) {
    char text[32];
    // Binary units are used, so 1536 bytes prints as "1.5 KB".
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    } else if (bytes < 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f KB", bytes / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    }
    return text;
}

std::string ProgressText(const std::string& name, uint64_t done, uint64_t total,
                         double elapsedSeconds) {
    std::string text = name + "  " + HumanBytes(done) + " of " + HumanBytes(total);
    if (elapsedSeconds <= 0 || done == 0) return text + "  --:-- left";
    // The rate covers the whole transfer so far: 50000 of 100000 bytes after 5 s is 10000 B/s
    // ("9.8 KB/s"), with "0:05 left".
    double rate = done / elapsedSeconds;
    double left = done >= total ? 0 : (total - done) / rate;
    return text + "  " + HumanBytes(static_cast<uint64_t>(rate)) + "/s  " + Clock(left) + " left";
}

std::string BatchPlace(const BatchState& batch) {
    // settled + 1 is the file now moving, capped so that a finished batch shows "8 of 8", not "9
    // of 8".
    if (batch.files <= 1) return "";
    return std::to_string(std::min(batch.settled + 1, batch.files)) + " of " +
           std::to_string(batch.files);
}

std::string BatchTimeLeft(const BatchState& batch, uint64_t done, uint64_t total) {
    if (batch.files <= 1) return "";
    uint64_t moved = batch.movedBytes + done;
    if (batch.seconds <= 0 || moved == 0) return "all --:-- left";
    // Worked example: 8 files, 1 settled and moved with 10000 bytes, and the current file at 5000
    // of 20000 bytes after 3 s. The rate is 15000/3 = 5000 B/s and the mean size is
    // (10000+20000)/2 = 15000. With 6 files not begun, 15000 + 90000 bytes are left, which gives
    // "all 0:21 left".
    double meanSize = double(batch.movedBytes + total) / (batch.moved + 1);
    int notBegun = std::max(0, batch.files - batch.settled - 1);
    double bytesLeft = double(total > done ? total - done : 0) + meanSize * notBegun;
    return "all " + Clock(bytesLeft / (moved / batch.seconds)) + " left";
}

std::string SummaryText(int files, uint64_t bytes, double seconds, int skipped, int failed) {
    std::string text = std::to_string(files) + (files == 1 ? " file, " : " files, ") +
                       HumanBytes(bytes) + " in " + Clock(seconds);
    if (skipped > 0) text += ", " + std::to_string(skipped) + " skipped";
    return text + ", " + std::to_string(failed) + " failed";
}

std::string SummaryText(int files, uint64_t bytes, double seconds,
                        const std::vector<SummaryCount>& counts, int failed) {
    std::string text = SummaryText(files, bytes, seconds, 0, failed);
    std::string tail;
    for (const SummaryCount& count : counts)
        tail += std::to_string(count.count) + " " + count.text + ", ";
    // The counts go just before the final failed count, so "42 files, 1.2 MB in 0:03, " is
    // followed by "3 new, " and then "0 failed".
    return text.insert(text.rfind(", ") + 2, tail);
}

ProgressLine::ProgressLine(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

ProgressLine::~ProgressLine() {
    Clear();
}

ByteProgress ProgressLine::For(const std::string& name) {
    if (!enabled_) return {};
    start_ = std::chrono::steady_clock::now();
    // Backdating the last draw by one interval lets the first callback draw at once.
    lastDraw_ = start_ - kRedrawInterval;
    // The callback refers to this line, so it must not be called after the line is destroyed.
    return [this, name](uint64_t done, uint64_t total) { Draw(name, done, total); };
}

void ProgressLine::Plan(int files) {
    if (batch_.files == 0) batchStart_ = std::chrono::steady_clock::now();
    batch_.files += files;
}

void ProgressLine::Settled(bool moved, uint64_t bytes) {
    ++batch_.settled;
    if (!moved) return;
    ++batch_.moved;
    batch_.movedBytes += bytes;
}

void ProgressLine::Clear() {
    if (!drawn_) return;
    // Writes a carriage return and the ANSI erase-to-end-of-line sequence; nothing is written when
    // no line was drawn.
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

void ProgressLine::Draw(const std::string& name, uint64_t done, uint64_t total) {
    auto now = std::chrono::steady_clock::now();
    // Redraws are throttled to one per interval, except that the final update, where done reaches
    // total, always draws.
    if (now - lastDraw_ < kRedrawInterval && done < total) return;
    lastDraw_ = now;
    double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string text = ProgressText(name, done, total, elapsed);
    // The batch's elapsed time is refreshed on each draw, since BatchTimeLeft reads it from
    // batch_.
    batch_.seconds = std::chrono::duration<double>(now - batchStart_).count();
    if (std::string place = BatchPlace(batch_); !place.empty()) {
        text = place + "  " + text + "  " + BatchTimeLeft(batch_, done, total);
    }
    std::fprintf(out_, "\r\x1b[K%s", text.c_str());
    std::fflush(out_);
    drawn_ = true;
}

}  // namespace cli
