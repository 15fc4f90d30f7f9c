/*
 * Opens the sd-bus system connection with a per-call time-out, and sorts a failed call's result
 * and error into a BusReply status that callers can branch on.
 */
#include "platform/system_bus.h"

#include <errno.h>
#include <systemd/sd-bus.h>

#include <cstring>

namespace platform {

// The time-out is kept in microseconds, the unit sd-bus takes: 2000 ms becomes 2,000,000 us.
SystemBus::SystemBus(int callTimeoutMs) : timeoutUsec_(uint64_t(callTimeoutMs) * 1000) {
    if (sd_bus_open_system(&bus_) < 0) {
        bus_ = nullptr;
        return;
    }
    sd_bus_set_method_call_timeout(bus_, timeoutUsec_);
}

SystemBus::~SystemBus() {
    // Flushes what is queued (a release of an inhibition) before the connection goes.
    if (bus_) sd_bus_flush_close_unref(bus_);
}

BusReply ReplyFromError(int result, const sd_bus_error* error) {
    BusReply reply;
    reply.status = BusReply::Failed;
    if (error && sd_bus_error_is_set(error)) {
        reply.errorName = error->name;
        reply.message = error->message ? error->message : "";
    } else {
        // With no bus error set, only the negative errno result explains the failure, so its text
        // is used and the error name stays empty.
        reply.message = std::strerror(-result);
    }
    if (sd_bus_error_has_names(error, SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER,
                               SD_BUS_ERROR_UNKNOWN_OBJECT, SD_BUS_ERROR_DISCONNECTED)) {
        reply.status = BusReply::NoService;
    } else if (result == -ETIMEDOUT || sd_bus_error_has_name(error, SD_BUS_ERROR_NO_REPLY) ||
               sd_bus_error_has_name(error, SD_BUS_ERROR_TIMEOUT)) {
        reply.status = BusReply::NoReply;
    }
    return reply;
}

}  // namespace platform
