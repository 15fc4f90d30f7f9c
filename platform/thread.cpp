/*
 * Turns a failure to create the thread, which std::thread reports by throwing std::system_error,
 * into a false return.
 */
#include "platform/thread.h"

#include <system_error>

namespace platform {

bool StartOwnedThread(std::thread* thread, std::function<void()> body) {
    try {
        *thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace platform
