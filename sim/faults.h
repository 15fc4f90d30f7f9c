// Faults the simulator can put on the line, each counted in requests or replies from the
// start of the run (AT commands and packets alike).
#pragma once

#include <cstdint>
#include <random>

#include "sim/wire.h"

namespace sim {

struct FaultPlan {
    bool silent = false;  // never answer
    int silentAfter = 0;  // answer the first N requests only (a pulled cable); 0: off
    int hangupAfter = 0;  // close the line when request N + 1 arrives; 0: off
    int truncateAt = 0;   // cut the Nth reply short; 0: off
    int garbageAt = 0;    // replace the Nth reply by random bytes; 0: off
};

class FaultInjector {
  public:
    explicit FaultInjector(FaultPlan plan) : plan_(plan) {}

    // Called once per request: whether it may be answered at all.
    bool Answers();
    // Called for each reply about to go out: shapes it as the plan says.
    Bytes Shape(Bytes reply);
    // Whether the line is to be closed now, instead of answering the current request. Closing
    // only when the next request arrives lets the client read the last answer first.
    bool HangUpNow() const { return plan_.hangupAfter > 0 && requests_ > plan_.hangupAfter; }

  private:
    FaultPlan plan_;
    int requests_ = 0;
    int replies_ = 0;
    std::mt19937 random_{20240611};
};

}  // namespace sim
