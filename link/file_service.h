// What became of one transfer of the phone's file service, as the classic free functions
// report it.
#pragma once

#include <cstdint>

// What became of one transfer, for callers that must tell the user about a broken one.
enum class TransferOutcome {
    Complete,         // every byte went through and the phone accepted it
    NotFound,         // the phone has no such file
    BrokenOff,        // the phone stopped answering or the line failed part-way
    Refused,          // the phone answered with an error
    NothingReceived,  // the phone announced a file but no byte of it arrived
};

struct TransferReport {
    TransferOutcome outcome = TransferOutcome::Complete;
    uint32_t bytes = 0;  // file bytes received or sent
};
