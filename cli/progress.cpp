#include "cli/progress.h"

namespace cli {
namespace {

// Redrawing more often than this only costs time on a slow terminal.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Clock(double seconds) {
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
    double rate = done / elapsedSeconds;
    double left = done >= total ? 0 : (total - done) / rate;
    return text + "  " + HumanBytes(static_cast<uint64_t>(rate)) + "/s  " + Clock(left) + " left";
}

ProgressLine::ProgressLine(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

ProgressLine::~ProgressLine() {
    Clear();
}

ByteProgress ProgressLine::For(const std::string& name) {
    if (!enabled_) return {};
    start_ = std::chrono::steady_clock::now();
    lastDraw_ = start_ - kRedrawInterval;
    return [this, name](uint64_t done, uint64_t total) { Draw(name, done, total); };
}

void ProgressLine::Clear() {
    if (!drawn_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

void ProgressLine::Draw(const std::string& name, uint64_t done, uint64_t total) {
    auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < kRedrawInterval && done < total) return;
    lastDraw_ = now;
    double elapsed = std::chrono::duration<double>(now - start_).count();
    std::fprintf(out_, "\r\x1b[K%s", ProgressText(name, done, total, elapsed).c_str());
    std::fflush(out_);
    drawn_ = true;
}

}  // namespace cli
