// The one-line progress display of a transfer on a terminal: name, bytes done of the total,
// rate and time left, redrawn in place and cleared when the transfer ends.
//
// Used from the thread that runs the transfer (PhoneLink calls ByteProgress on it).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "link/phone_link.h"

namespace cli {

// "12.3 KB", "1.0 MB", "512 B".
std::string HumanBytes(uint64_t bytes);

// The text of one progress line, without the carriage return: name, done of total, rate per
// second over elapsed seconds, and the time left at that rate ("--:--" before any rate).
std::string ProgressText(const std::string& name, uint64_t done, uint64_t total,
                         double elapsedSeconds);

class ProgressLine {
  public:
    // Draws on out only when enabled (the caller decides: out is a terminal, not --quiet).
    ProgressLine(std::FILE* out, bool enabled);
    // Clears whatever line is still drawn.
    ~ProgressLine();

    // The callback for one transfer of name; restarts the clock.
    ByteProgress For(const std::string& name);
    // Removes the line, so the next output starts on a clean line.
    void Clear();

  private:
    void Draw(const std::string& name, uint64_t done, uint64_t total);

    std::FILE* out_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace cli
