// The phone's end of the serial line: the master side of a pseudo-terminal pair whose slave
// the client opens as its port. Clients may close and reopen the slave at will; while none
// has it open the line reports so instead of data.
//
// Thread safety: one thread uses a line.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "sim/wire.h"

namespace sim {

class PtyLine {
  public:
    // Opens a pair in raw mode. Null on failure, with the reason in *error.
    static std::unique_ptr<PtyLine> Open(std::string* error);
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // The path the client opens.
    const std::string& clientPath() const { return clientPath_; }

    enum class ReadResult { Data, Idle, NoClient, Failed };
    // Appends what arrives to out, waiting for it when wait is set (a signal ends the wait:
    // Idle), else taking only what is there already. NoClient when no one has the slave open
    // (after a short pause, so that a caller looping on it does not spin).
    ReadResult Read(Bytes& out, bool wait);

    // Writes all of data, paced to the line speed when one is set. False when the line failed.
    bool Write(const uint8_t* data, size_t count);

    // Paces both directions to a serial line of this speed (10 bits a byte); 0 for none.
    void SetBaud(int baud);
    // With a speed set: waits until the bytes read so far would have crossed the line.
    void WaitForIncoming();

    // Closes the master, which hangs up on the client.
    void HangUp();

  private:
    explicit PtyLine(int master, std::string path)
        : master_(master), clientPath_(std::move(path)) {}
    bool WriteRaw(const uint8_t* data, size_t count);

    using Clock = std::chrono::steady_clock;
    int master_;
    std::string clientPath_;
    std::chrono::nanoseconds byteTime_{0};
    Clock::time_point incomingDone_{};
    Clock::time_point outgoingFree_{};
};

}  // namespace sim
