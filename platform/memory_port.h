// An in-memory port for tests, fuzzing and benchmarks: records every write exactly and serves
// reads from queued bytes or from a responder that answers each written packet.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include "platform/port.h"

namespace platform {

class MemoryPort : public Port {
  public:
    using Bytes = std::vector<uint8_t>;

    // Bytes every read is served from, in order.
    void QueueInput(const Bytes& bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }

    bool ReadSettings() override { return !failReadSettings; }
    bool ApplyLineSettings() override { return !failApplySettings; }
    long Write(const uint8_t* data, size_t count) override;
    long Read(uint8_t* data, size_t count) override;
    bool Flush() override { return true; }
    void SetTimeout(int) override {}
    // The queued input is the script of replies still to come, so it is kept; only the bytes
    // of lateInput, a reply still on its way, are dropped.
    size_t DiscardUntilQuiet() override {
        ++quietWaits;
        size_t dropped = lateInput.size();
        lateInput.clear();
        return dropped;
    }

    // Everything written, as one stream, and each write call on its own.
    Bytes written;
    std::vector<Bytes> writes;
    std::deque<uint8_t> input;
    // Bytes that arrive only after the next write, unless a wait for quiet drops them first.
    Bytes lateInput;
    int quietWaits = 0;

    // Called after each write call with the bytes of that call; may queue the answer.
    std::function<void(const Bytes& packet, MemoryPort& port)> responder;

    // The pieces input arrives in; a read gathers them, as a serial port's does, and comes
    // back short only when the input ran dry (a real line's whole time-out of silence).
    size_t maxReadChunk = std::numeric_limits<size_t>::max();
    size_t maxWriteChunk = std::numeric_limits<size_t>::max();  // bytes one write call takes
    long acceptLimit = -1;  // total bytes accepted before writes return 0; -1 for no limit
    bool failWrites = false;
    bool failReadSettings = false;
    bool failApplySettings = false;
    int readCalls = 0;
    int silentReads = 0;  // read calls that came back short: each a time-out on a real line
};

}  // namespace platform
