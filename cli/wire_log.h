// zorvak-cli --verbose: a port that passes everything through to the real one and writes each
// packet's bytes in hex to a stream, with their direction and the time since the port opened,
// for a person debugging a real cable. The link sees an ordinary platform::Port.
//
// Thread safety: as platform::Port (the link lock serialises its users); the stream is written
// only from the calls themselves.
#pragma once

#include <chrono>
#include <memory>
#include <ostream>

#include "platform/port.h"

namespace cli {

class WireLogPort : public platform::Port {
  public:
    // Writes "[SSSS.mmm] > 83 00 ..." for bytes sent and "< " for bytes received to log, which
    // must outlive the port.
    WireLogPort(std::unique_ptr<platform::Port> port, std::ostream& log);

    bool ReadSettings() override;
    bool ApplyLineSettings() override;
    long Write(const uint8_t* data, size_t count) override;
    long Read(uint8_t* data, size_t count) override;
    bool Flush() override;
    void SetTimeout(int milliseconds) override;
    void DiscardPending() override;
    size_t DiscardUntilQuiet() override;

  private:
    std::string Stamp(char direction) const;
    void Log(char direction, const uint8_t* data, long count);

    std::unique_ptr<platform::Port> port_;
    std::ostream& log_;
    std::chrono::steady_clock::time_point opened_;
};

}  // namespace cli
