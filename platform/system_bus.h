// A connection to the system bus (the one DBUS_SYSTEM_BUS_ADDRESS names when set), through
// sd-bus, for the few calls Zorvak makes to ModemManager and BlueZ. Every call is bounded.
//
// Thread safety: one thread at a time per connection.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// How a call on the bus went; failures keep the service's error name and message.
struct BusReply {
    enum Status { Ok, NoService, NoReply, Failed };
    Status status = Ok;
    std::string errorName;
    std::string message;
};

class SystemBus {
  public:
    // Connects; Connected() is false when there is no system bus to reach. callTimeoutMs bounds
    // every call made through it.
    explicit SystemBus(int callTimeoutMs);
    ~SystemBus();
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    bool Connected() const { return bus_ != nullptr; }
    sd_bus* get() const { return bus_; }
    uint64_t TimeoutUsec() const { return timeoutUsec_; }

  private:
    sd_bus* bus_ = nullptr;
    uint64_t timeoutUsec_;
};

// The status a failed call's error stands for: the service missing, no reply in time, or
// anything else the service said.
BusReply ReplyFromError(int result, const sd_bus_error* error);

}  // namespace platform
