// Brings a mount's phone back once it answers again, without a remount: while the gate says the
// phone is gone, a fresh handshake (each bounded by the link's time-outs) is tried as soon as the
// port's device is a new one (a cable replugged, a simulator started again), and otherwise once
// every `quietRetry`. A port left alone between tries is free for whoever wants it, an unmount
// that follows among them. The same phone (the IMEI of the first handshake) is used again after the
// mount forgot what it knew of it; another phone is refused, said so in the log, and let go.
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
    // What the port's device is now ("" when absent): a change means it was plugged in anew.
    // Empty: every check tries.
    std::function<std::string()> portIdentity;
};

class Reconnector {
  public:
    // spacing: how often the port is looked at; quietRetry: how long a port that stayed the
    // same is left alone after the phone went quiet and between tries.
    Reconnector(PhoneGate& gate, std::string imei, PhoneReturn phone,
                std::chrono::milliseconds spacing,
                std::chrono::milliseconds quietRetry = std::chrono::milliseconds(0));
    ~Reconnector();
    Reconnector(const Reconnector&) = delete;
    Reconnector& operator=(const Reconnector&) = delete;

  private:
    void Run();
    void TryOnce();
    // Whether the phone, gone since the last call or longer, is to be tried now.
    bool TryDue();
    void Log(const std::string& text);

    PhoneGate& gate_;
    const std::string imei_;
    PhoneReturn phone_;
    const std::chrono::milliseconds spacing_;
    const std::chrono::milliseconds quietRetry_;
    // The thread's own: the port as it was at the last try (or when the phone went), and when.
    bool noted_ = false;
    std::string lastIdentity_;
    std::chrono::steady_clock::time_point lastTry_;
    std::string stranger_;  // the other phone's IMEI last said in the log; the thread's own
    bool waiting_ = false;  // "gone" was said in the log; the thread's own

    std::mutex mutex_;  // guards stop_
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once everything above is set
};
