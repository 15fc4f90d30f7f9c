// Brings a mount's phone back once it answers again, without a remount: while the gate says the
// phone is gone, a try every `spacing` runs a fresh handshake (each bounded by the link's
// time-outs). The same phone (the IMEI of the first handshake) is used again after the mount
// forgot what it knew of it; another phone is refused, said so in the log, and let go.
//
// The tries run on a thread of their own rather than inside a file operation, so that every
// operation keeps failing at once while the phone is gone, even when a try waits out its
// time-out, and the phone is back before anyone asks for it.
//
// Thread: the constructor starts the thread, the destructor stops and joins it (waiting for a
// try under way to end).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "mount/phone_gate.h"

struct PhoneReturn {
    // Opens the port afresh and runs the handshake: the IMEI of the phone that answered, or ""
    // when none did. Called only while the gate has let go of the phone.
    std::function<std::string()> connect;
    // Closes what connect opened (another phone answered).
    std::function<void()> disconnect;
    // Drops what the mount remembers of the phone (listings, copies of files).
    std::function<void()> forget;
    std::function<void(const std::string&)> log;
};

class Reconnector {
  public:
    Reconnector(PhoneGate& gate, std::string imei, PhoneReturn phone,
                std::chrono::milliseconds spacing);
    ~Reconnector();
    Reconnector(const Reconnector&) = delete;
    Reconnector& operator=(const Reconnector&) = delete;

  private:
    void Run();
    void TryOnce();
    void Log(const std::string& text);

    PhoneGate& gate_;
    const std::string imei_;
    PhoneReturn phone_;
    const std::chrono::milliseconds spacing_;
    std::string stranger_;  // the other phone's IMEI last said in the log; the thread's own
    bool waiting_ = false;  // "gone" was said in the log; the thread's own

    std::mutex mutex_;  // guards stop_
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once everything above is set
};
