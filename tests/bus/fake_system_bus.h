// A private D-Bus bus standing in for the system bus, with the fake BlueZ and ModemManager of
// fake_system_services.py on it. Programs reach it through DBUS_SYSTEM_BUS_ADDRESS, which
// Export() sets for the test process and the programs it starts, and the object's end undoes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class FakeSystemBus {
  public:
    FakeSystemBus();
    ~FakeSystemBus();
    FakeSystemBus(const FakeSystemBus&) = delete;
    FakeSystemBus& operator=(const FakeSystemBus&) = delete;

    // Starts the bus alone (no BlueZ, no ModemManager); false when it did not come up in 20 s.
    bool StartBus();
    // Starts the bus and the fake services with options (see fake_system_services.py).
    bool Start(const std::vector<std::string>& options);
    // Ends the services, as a crash of BlueZ or ModemManager would; the bus stays.
    void StopServices();

    const std::string& address() const { return address_; }
    // "DBUS_SYSTEM_BUS_ADDRESS='...'" for a shell command line.
    std::string ShellAssignment() const;

    // The calls the services took, one line each ("inhibit <uid>", "register ...", ...).
    std::vector<std::string> Events() const;
    // Waits up to 20 s until line is among the events.
    bool WaitForEvent(const std::string& line) const;

  private:
    std::filesystem::path dir_;
    std::string address_;
    std::string savedAddress_;
    bool hadAddress_ = false;
    pid_t bus_ = -1;
    pid_t services_ = -1;
};

// A sysfs tree in dir in which the character device at devicePath belongs to a USB device;
// returns that device's folder (the uid ModemManager knows it by), "" on failure. Export it
// with ZORVAK_SYSFS_ROOT=dir.
std::string FakeUsbParent(const std::filesystem::path& dir, const std::string& devicePath);
