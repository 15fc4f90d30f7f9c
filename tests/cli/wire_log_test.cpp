// zorvak-cli --verbose's port: every byte passes through unchanged and is logged once, in hex,
// with its direction.
#include "cli/wire_log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "platform/memory_port.h"

namespace {

// The log with each line's "[SSSS.mmm] " stamp checked and taken off.
std::string WithoutStamps(const std::string& log) {
    // Stamp check, traced for "[0001.250] > 83": "] " is found at end=9, line[5] is '.' and
    // line[8] is a digit, so "> 83" is kept.
    std::istringstream lines(log);
    std::string plain;
    for (std::string line; std::getline(lines, line);) {
        size_t end = line.find("] ");
        bool stamped = line.size() > 6 && line[0] == '[' && end != std::string::npos &&
                       line[end - 4] == '.' &&
                       std::isdigit(static_cast<unsigned char>(line[end - 1]));
        // A line without a stamp is kept with an "unstamped: " prefix, so the comparison below
        // fails and shows it rather than quietly dropping it.
        plain += (stamped ? line.substr(end + 2) : "unstamped: " + line) + "\n";
    }
    return plain;
}

TEST(WireLog, PassesBytesThroughAndLogsEachCall) {
    auto memory = std::make_unique<platform::MemoryPort>();
    // The raw pointer is taken before the move so the test can still inspect and feed the port
    // that WireLogPort owns.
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
    // These bytes turn up during the quiet wait, so DiscardUntilQuiet returns 2 after a single
    // wait.
    inner->lateInput = {1, 2};
    EXPECT_EQ(port.DiscardUntilQuiet(), 2u);
    EXPECT_EQ(inner->quietWaits, 1);

    // One line per call: '>' for written bytes, '<' for read ones, and the discard reported as a
    // count.
    EXPECT_EQ(WithoutStamps(log.str()),
              "> 83 00 7e ff\n"
              "< a0 7d 5e\n"
              "< (2 late bytes dropped)\n");
}

}  // namespace
