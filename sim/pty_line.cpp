#include "sim/pty_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <thread>

namespace sim {

namespace {

constexpr int kNoClientPauseMs = 5;
constexpr int kStopCheckMs = 200;

void SleepUntil(std::chrono::steady_clock::time_point when) {
    auto since = when.time_since_epoch();
    timespec at{};
    at.tv_sec =
        static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
    at.tv_nsec = static_cast<long>((since - std::chrono::seconds(at.tv_sec)).count());
    // steady_clock is CLOCK_MONOTONIC on Linux.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

}  // namespace

std::unique_ptr<PtyLine> PtyLine::Open(std::string* error) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        *error = std::string("pseudo-terminal: ") + strerror(errno);
        if (master >= 0) close(master);
        return nullptr;
    }
    char name[256];
    if (ptsname_r(master, name, sizeof name) != 0) {
        *error = std::string("ptsname: ") + strerror(errno);
        close(master);
        return nullptr;
    }
    // Raw both ways: the slave's settings are the pair's, and set through either end.
    termios settings{};
    if (tcgetattr(master, &settings) == 0) {
        cfmakeraw(&settings);
        cfsetispeed(&settings, B9600);
        cfsetospeed(&settings, B9600);
        tcsetattr(master, TCSANOW, &settings);
    }
    return std::unique_ptr<PtyLine>(new PtyLine(master, name));
}

PtyLine::~PtyLine() {
    HangUp();
}

void PtyLine::HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

void PtyLine::SetBaud(int baud) {
    byteTime_ =
        baud > 0 ? std::chrono::nanoseconds(10'000'000'000LL / baud) : std::chrono::nanoseconds(0);
}

PtyLine::ReadResult PtyLine::Read(Bytes& out, bool wait) {
    if (master_ < 0) return ReadResult::Failed;
    // The wait is bounded, so a stop signal that lands just before it is noticed on the next
    // turn instead of leaving the simulator blocked for good.
    pollfd entry{master_, POLLIN, 0};
    if (poll(&entry, 1, wait ? kStopCheckMs : 0) <= 0 || !(entry.revents & (POLLIN | POLLHUP))) {
        return ReadResult::Idle;
    }
    uint8_t buffer[4096];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
        out.insert(out.end(), buffer, buffer + got);
        if (byteTime_.count() > 0) {
            incomingDone_ = std::max(incomingDone_, Clock::now()) + byteTime_ * got;
        }
        return ReadResult::Data;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return ReadResult::Idle;
    if (got == 0 || errno == EIO) {  // no client has the slave open
        std::this_thread::sleep_for(std::chrono::milliseconds(kNoClientPauseMs));
        return ReadResult::NoClient;
    }
    return ReadResult::Failed;
}

void PtyLine::WaitForIncoming() {
    if (byteTime_.count() > 0) SleepUntil(incomingDone_);
}

bool PtyLine::Write(const uint8_t* data, size_t count) {
    if (byteTime_.count() == 0) return WriteRaw(data, count);
    // Each byte leaves when the one before it has crossed the line. The times count from the
    // reply's start, so a late wake-up delays one byte and not all that follow it.
    Clock::time_point start = std::max(outgoingFree_, Clock::now());
    for (size_t i = 0; i < count; ++i) {
        outgoingFree_ = start + byteTime_ * static_cast<long>(i + 1);
        SleepUntil(outgoingFree_);
        if (!WriteRaw(data + i, 1)) return false;
    }
    return true;
}

bool PtyLine::WriteRaw(const uint8_t* data, size_t count) {
    size_t done = 0;
    while (done < count) {
        if (master_ < 0) return false;
        ssize_t n = write(master_, data + done, count - done);
        // A signal here is a request to stop (SIGTERM, SIGINT): give up the reply.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace sim
