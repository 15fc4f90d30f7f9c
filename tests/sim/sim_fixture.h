// The real link, in this process, against zorvak-phonesim on a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/connection.h"
#include "link/default_link_functions.h"
#include "link/frame.h"
#include "sim_process.h"

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedTimeout_ = Link().timeoutMs;
        SetProgressCallback(nullptr);
    }
    void TearDown() override {
        if (Link().port) PhoneDisconnect();
        Link().timeoutMs = savedTimeout_;
        SetProgressCallback(nullptr);
    }

    // Starts the simulator (failing the test when it does not start) and connects to it.
    void StartAndConnect(const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(sim.Start(args));
        ASSERT_EQ(PhoneConnect(sim.path().c_str()), kConnected);
    }

    SimProcess sim;

  private:
    int savedTimeout_ = 4000;
};

// The packets of a connect as they must appear on the wire.
namespace wire {
inline std::string ShortPacket(int service, int command, int sequence) {
    char hex[48];
    std::snprintf(hex, sizeof hex, "83001170000eff7ddf%02x%02x%02x000008007e", service, command,
                  sequence);
    return hex;
}
inline std::string Ping(int sequence) {
    return ShortPacket(0x00, 0xA1, sequence);
}
const std::string kClosing = "83001170000eff7ddf00822b000008007e";
}  // namespace wire
