/*
 * Counts requests and replies to apply the fault plan's thresholds.
 */
#include "sim/faults.h"

namespace sim {

bool FaultInjector::Answers() {
    ++requests_;
    if (plan_.silent) return false;
    return plan_.silentAfter <= 0 || requests_ <= plan_.silentAfter;
}

Bytes FaultInjector::Shape(Bytes reply) {
    ++replies_;
    // Halving rounds down: a 9-byte reply leaves 4 bytes.
    if (replies_ == plan_.truncateAt) reply.resize(reply.size() / 2);
    if (replies_ == plan_.garbageAt) {
        for (auto& b : reply) b = static_cast<uint8_t>(random_());
    }
    return reply;
}

}  // namespace sim
