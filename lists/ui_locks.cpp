#include "lists/ui_locks.h"

#include "platform/named_mutex.h"

int LoaderStopFlag = 0;
std::atomic<uint64_t> LoaderRunToken{0};

void CreateUiLocks() {
    platform::CreateNamedMutex(kLockLG);
    platform::CreateNamedMutex(kLockThumb);
    platform::CreateNamedMutex(kLockTerminate);
}

// Opening by name also creates, so that a list made before start-up created the locks still
// has real ones to take.
platform::NamedMutex* UiLock(const char* name) {
    return platform::CreateNamedMutex(name);
}

void RequestLoaderStop() {
    platform::NamedLock terminate(UiLock(kLockTerminate));
    LoaderStopFlag = 1;
    ++LoaderRunToken;
}
