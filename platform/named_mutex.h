// Named recursive mutexes with the semantics the link and the window rely on: created once by
// name, opened by name from any thread, owned by the thread that waits, recursive, no time-out,
// one release per wait. They are process-local.
#pragma once

#include <mutex>

namespace platform {

class NamedMutex {
  public:
    void Wait() { mutex_.lock(); }
    // Takes the mutex only when that needs no wait; true when it is now held (release it once).
    bool TryWait() { return mutex_.try_lock(); }
    void Release() { mutex_.unlock(); }

  private:
    std::recursive_mutex mutex_;
};

// Returns the mutex of that name, creating it (not owned) when it does not exist yet.
NamedMutex* CreateNamedMutex(const char* name);
// Returns the mutex of that name, or null when none was created.
NamedMutex* OpenNamedMutex(const char* name);

// Holds a named mutex for a scope.
class NamedLock {
  public:
    explicit NamedLock(NamedMutex* mutex) : mutex_(mutex) { mutex_->Wait(); }
    ~NamedLock() { mutex_->Release(); }
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

  private:
    NamedMutex* mutex_;
};

}  // namespace platform
