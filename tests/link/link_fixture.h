// A link whose port is an in-memory port, for byte-exact tests of the link's operations.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "link/default_link_functions.h"
#include "link/frame.h"
#include "platform/memory_port.h"

using Bytes = std::vector<uint8_t>;

class LinkFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        auto owned = std::make_unique<platform::MemoryPort>();
        port = owned.get();
        Link().port = std::move(owned);
        Link().sequence = 1;
        SetProgressCallback(nullptr);
    }
    void TearDown() override {
        Link().port.reset();
        SetProgressCallback(nullptr);
    }

    // A reply as the phone sends it: response code, big-endian length, body.
    static Bytes Reply(uint8_t code, const Bytes& body) {
        Bytes reply{code, static_cast<uint8_t>((body.size() + 3) >> 8),
                    static_cast<uint8_t>(body.size() + 3)};
        reply.insert(reply.end(), body.begin(), body.end());
        return reply;
    }

    platform::MemoryPort* port = nullptr;
};
