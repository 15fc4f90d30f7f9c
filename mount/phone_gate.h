// The mount's way to the phone: the four file operations behind an interface (a PhoneLink in the
// program, an in-memory phone in tests), and a gate that lets one caller at a time through and
// remembers when the phone stopped answering, so that everything fails at once instead of each
// caller waiting out the link's time-out, until the phone is back (mount/reconnect.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>

#include "link/phone_link.h"

// The phone's file service. Implementations may be called from any thread, one call at a time
// (the gate sees to that).
class PhoneFiles {
  public:
    virtual ~PhoneFiles() = default;
    virtual FolderListing List(std::string_view folder) = 0;
    virtual FileDownload Get(std::string_view folder, std::string_view name) = 0;
    virtual LinkResult Put(std::string_view folder, std::string_view name,
                           std::span<const uint8_t> data) = 0;
    virtual LinkResult Delete(std::string_view folder, std::string_view name) = 0;
    // The phone stopped answering and will not be asked again: free the port now, so that the
    // next mount (or any other program) can open it before this one is unmounted.
    virtual void LetGo() {}
};

// PhoneFiles over a connected PhoneLink.
class LinkedPhoneFiles : public PhoneFiles {
  public:
    explicit LinkedPhoneFiles(PhoneLink& link) : link_(link) {}
    FolderListing List(std::string_view folder) override { return link_.List(folder); }
    FileDownload Get(std::string_view folder, std::string_view name) override {
        return link_.Get(folder, name);
    }
    LinkResult Put(std::string_view folder, std::string_view name,
                   std::span<const uint8_t> data) override {
        return link_.Put(folder, name, data);
    }
    LinkResult Delete(std::string_view folder, std::string_view name) override {
        return link_.Delete(folder, name);
    }
    void LetGo() override { link_.Disconnect(); }

  private:
    PhoneLink& link_;
};

class PhoneGate {
  public:
    explicit PhoneGate(PhoneFiles& phone) : phone_(phone) {}

    // Exclusive use of the phone for a group of operations (a Java install's uploads and index
    // reset). Blocks while another session is open; sessions do not nest.
    class Session {
      public:
        explicit Session(PhoneGate& gate) : gate_(gate), held_(gate.mutex_) {}
        // Each returns the phone's result, or the result that ended the phone (NoReply or
        // BrokenOff) without asking once the phone has stopped answering.
        FolderListing List(std::string_view folder);
        FileDownload Get(std::string_view folder, std::string_view name);
        LinkResult Put(std::string_view folder, std::string_view name,
                       std::span<const uint8_t> data);
        LinkResult Delete(std::string_view folder, std::string_view name);

      private:
        LinkResult Note(LinkResult result);
        // True once the phone has stopped answering; the first time, lets go of it.
        bool PhoneGone();
        PhoneGate& gate_;
        std::lock_guard<std::mutex> held_;
    };

    // True once an operation ended with the phone no longer answering, until Reopen. Any
    // thread, no lock.
    bool Gone() const { return gone_.load() != LinkResult::Ok; }
    // While gone: lets go of the phone if no call did yet, so that it may be connected afresh.
    // Waits for the call on the phone, if any, to end. Nothing else touches the phone until
    // Reopen, so the caller may connect it without the gate.
    void LetGoNow();
    // The phone answers again (a fresh handshake): calls go through from now on.
    void Reopen();
    // The phone was found silent elsewhere (the link's keep-alive): calls from now on fail at
    // once, and the next one lets go of the phone. Any thread, never waits.
    void NoteStopped(LinkResult result) { gone_.store(result); }

  private:
    PhoneFiles& phone_;
    std::mutex mutex_;    // held by the open Session: one caller on the phone at a time
    bool letGo_ = false;  // guarded by mutex_
    std::atomic<LinkResult> gone_{LinkResult::Ok};  // what ended the phone, Ok while it answers
};
