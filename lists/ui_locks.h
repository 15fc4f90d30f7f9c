// The window side's three named locks and the loaders' stop request.
//
// Lock order, from the outside in; no thread takes them the other way round:
//   "Thumb"      held by a background thread (loader or transfer worker) for its whole run;
//                StopLoaders takes and releases it to wait for that thread's end.
//   "LG"         held around each phone request (or group of requests) made from the window's
//                side: the GUI thread, a loader or a transfer worker.
//   "Terminate"  guards LoaderStopFlag and the loader run token, and is held by a loader while
//                it hands a list change to the GUI thread. Never held together with "LG".
//   link lock    "LGKeepalive", inside the link (link/connection.h).
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {
class NamedMutex;
}

constexpr const char* kLockLG = "LG";
constexpr const char* kLockThumb = "Thumb";
constexpr const char* kLockTerminate = "Terminate";

// Creates "LG", "Thumb" and "Terminate", none owned. Called once at start-up, before any other
// thread runs; calling it again returns the same locks.
void CreateUiLocks();

// The lock of that name (created, not owned, if CreateUiLocks has not run yet). Never null.
platform::NamedMutex* UiLock(const char* name);

// 1 asks the running loader to stop. Read and written only while "Terminate" is held.
extern int LoaderStopFlag;

// Which loader run may still change the list. Every loader carries the token it was started
// with; StopLoaders advances this under "Terminate", so a loader started before (even one that
// has not yet taken "Thumb") is stale from then on, and the GUI thread drops any list change
// of a stale run that was still queued. Written under "Terminate"; read anywhere.
extern std::atomic<uint64_t> LoaderRunToken;

// Asks every loader run started so far to stop after its item in progress: sets LoaderStopFlag
// and advances LoaderRunToken under "Terminate". Any thread holding none of the three locks.
void RequestLoaderStop();
