// zorvak-cli --verbose's port: every byte passes through unchanged and is logged once, in hex,
// with its direction.
#include "cli/wire_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/memory_port.h"

namespace {

TEST(WireLog, PassesBytesThroughAndLogsEachCall) {
    auto memory = std::make_unique<platform::MemoryPort>();
    platform::MemoryPort* inner = memory.get();
    std::ostringstream log;
    cli::WireLogPort port(std::move(memory), log);

    const uint8_t packet[] = {0x83, 0x00, 0x7e, 0xff};
    EXPECT_EQ(port.Write(packet, sizeof packet), 4);
    EXPECT_EQ(inner->written, platform::MemoryPort::Bytes(packet, packet + 4));
    inner->QueueInput({0xa0, 0x7d, 0x5e});
    uint8_t reply[8] = {};
    EXPECT_EQ(port.Read(reply, 3), 3);
    EXPECT_EQ(reply[1], 0x7d);
    inner->lateInput = {1, 2};
    EXPECT_EQ(port.DiscardUntilQuiet(), 2u);
    EXPECT_EQ(inner->quietWaits, 1);

    std::regex expected(
        "\\[ *\\d+\\.\\d{3}\\] > 83 00 7e ff\n"
        "\\[ *\\d+\\.\\d{3}\\] < a0 7d 5e\n"
        "\\[ *\\d+\\.\\d{3}\\] < \\(2 late bytes dropped\\)\n");
    EXPECT_TRUE(std::regex_match(log.str(), expected)) << log.str();
}

}  // namespace
