/*
 * A background thread wakes every spacing_; while the gate reports the phone gone, TryDue decides
 * from the port's identity and quietRetry_ whether to try. If it should, TryOnce releases the
 * phone through the gate, connects afresh and accepts only the IMEI given at construction; it then
 * forgets the old state and reopens the gate. noted_, lastIdentity_, lastTry_, waiting_ and
 * stranger_ are touched only by that thread.
 */
#include "mount/reconnect.h"

Reconnector::Reconnector(PhoneGate& gate, std::string imei, PhoneReturn phone,
                         std::chrono::milliseconds spacing, std::chrono::milliseconds quietRetry)
    : gate_(gate),
      imei_(std::move(imei)),
      phone_(std::move(phone)),
      spacing_(spacing),
      quietRetry_(quietRetry),
      thread_([this] { Run(); }) {}

Reconnector::~Reconnector() {
    {
        std::lock_guard<std::mutex> held(mutex_);
        // stop_ is set under mutex_, so Run's predicate cannot miss it between its check and its
        // wait.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Reconnector::Log(const std::string& text) {
    if (phone_.log) phone_.log(text);
}

void Reconnector::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns true only once stop_ is set; each spacing_ time-out runs one check.
    while (!wake_.wait_for(lock, spacing_, [this] { return stop_; })) {
        if (!gate_.Gone()) {
            // While the phone answers, noted_ is cleared so the next silence starts with a fresh
            // quiet pass.
            noted_ = false;
            continue;
        }
        // The lock is released so the destructor can set stop_ during a long try; its join still
        // waits for the try to end.
        lock.unlock();
        if (TryDue()) TryOnce();
        lock.lock();
    }
}

bool Reconnector::TryDue() {
    // Without portIdentity every check tries, with no quiet first pass.
    if (!phone_.portIdentity) return true;
    const auto now = std::chrono::steady_clock::now();
    std::string identity = phone_.portIdentity();
    if (!noted_) {
        // The port that just fell silent is left alone for a while: the phone is as it was.
        noted_ = true;
        lastIdentity_ = identity;
        lastTry_ = now;
        return false;
    }
    // Example: "A" was noted and the port now reports "B", so the try happens at once. If it
    // reports "", nothing is plugged in, so the check waits out quietRetry_. With quietRetry_ 0,
    // every check after the noted one tries.
    bool replugged = !identity.empty() && identity != lastIdentity_;
    if (!replugged && now - lastTry_ < quietRetry_) return false;
    lastIdentity_ = identity;
    lastTry_ = now;
    return true;
}

void Reconnector::TryOnce() {
    if (!waiting_) {
        Log("the phone stopped answering; every call fails until it is back");
        waiting_ = true;
    }
    gate_.LetGoNow();
    std::string imei = phone_.connect();
    if (imei.empty()) return;
    if (imei != imei_) {
        // stranger_ keeps the log to one line for each other phone in a row.
        if (imei != stranger_) {
            Log("another phone (IMEI " + imei + ") answers; this mount is for IMEI " + imei_ +
                " and does not use it");
            stranger_ = imei;
        }
        phone_.disconnect();
        return;
    }
    // Whatever the phone holds now may differ from what was listed or copied before.
    if (phone_.forget) phone_.forget();
    gate_.Reopen();
    waiting_ = false;
    stranger_.clear();
    Log("the phone answers again");
}
