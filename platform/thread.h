// Thread start for threads nobody joins (the keep-alive thread, the loaders, the workers).
#pragma once

#include <functional>

namespace platform {

// Starts body on a new detached thread; false when the system could not create one.
bool StartThread(std::function<void()> body);

}  // namespace platform
