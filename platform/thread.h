// Starting a thread that its owner joins (the loaders, the transfer and connection workers).
#pragma once

#include <functional>
#include <thread>

namespace platform {

// Starts body on *thread, which must not hold a running thread; false (and *thread left
// empty) when the system could not create one. The caller joins it.
bool StartOwnedThread(std::thread* thread, std::function<void()> body);

}  // namespace platform
