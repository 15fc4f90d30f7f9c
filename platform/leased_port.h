// A port that keeps something else alive for as long as it is open (a ModemManager
// inhibition, a registered Bluetooth profile), let go only after the port has closed.
#pragma once

#include <memory>
#include <utility>

#include "platform/port.h"

namespace platform {

class LeasedPort : public Port {
  public:
    LeasedPort(std::unique_ptr<Port> port, std::shared_ptr<void> lease)
        : lease_(std::move(lease)), port_(std::move(port)) {}

    bool ReadSettings() override { return port_->ReadSettings(); }
    bool ApplyLineSettings() override { return port_->ApplyLineSettings(); }
    long Write(const uint8_t* data, size_t count) override { return port_->Write(data, count); }
    long Read(uint8_t* data, size_t count) override { return port_->Read(data, count); }
    bool Flush() override { return port_->Flush(); }
    void SetTimeout(int milliseconds) override { port_->SetTimeout(milliseconds); }
    void DiscardPending() override { port_->DiscardPending(); }
    size_t DiscardUntilQuiet() override { return port_->DiscardUntilQuiet(); }

  private:
    // Declared first so that it is destroyed last.
    std::shared_ptr<void> lease_;
    std::unique_ptr<Port> port_;
};

}  // namespace platform
