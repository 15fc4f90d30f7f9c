/*
 * Each Session call first checks whether the phone is already gone, then passes the call to
 * phone_, records a result that StoppedAnswering accepts into gone_, and lets go of the phone
 * once. The Session's lock on the gate's mutex_ is what guards letGo_, and LetGoNow takes the same
 * mutex, so the phone is let go only once between them.
 */
#include "mount/phone_gate.h"

LinkResult PhoneGate::Session::Note(LinkResult result) {
    if (StoppedAnswering(result)) {
        // gone_ is stored before PhoneGone runs, so PhoneGone sees Gone() true and lets go within
        // this same call.
        gate_.gone_.store(result);
        PhoneGone();
    }
    return result;
}

bool PhoneGate::Session::PhoneGone() {
    if (!gate_.Gone()) return false;
    // letGo_ is read and set under mutex_, held through the Session's lock_guard, so LetGo runs
    // once even when several calls fail in turn.
    if (!gate_.letGo_) {
        gate_.letGo_ = true;
        gate_.phone_.LetGo();
    }
    return true;
}

FolderListing PhoneGate::Session::List(std::string_view folder) {
    // Once gone, the phone is not asked: the listing is empty and carries the stored result.
    if (PhoneGone()) return {{}, gate_.gone_.load()};
    FolderListing listing = gate_.phone_.List(folder);
    Note(listing.result);
    return listing;
}

FileDownload PhoneGate::Session::Get(std::string_view folder, std::string_view name) {
    if (PhoneGone()) return {{}, gate_.gone_.load()};
    FileDownload download = gate_.phone_.Get(folder, name);
    Note(download.result);
    return download;
}

LinkResult PhoneGate::Session::Put(std::string_view folder, std::string_view name,
                                   std::span<const uint8_t> data) {
    if (PhoneGone()) return gate_.gone_.load();
    return Note(gate_.phone_.Put(folder, name, data));
}

LinkResult PhoneGate::Session::Delete(std::string_view folder, std::string_view name) {
    if (PhoneGone()) return gate_.gone_.load();
    return Note(gate_.phone_.Delete(folder, name));
}

void PhoneGate::LetGoNow() {
    std::lock_guard<std::mutex> held(mutex_);
    // Taking mutex_ waits for an open Session to end, so LetGo never runs during a call on the
    // phone.
    if (Gone() && !letGo_) {
        letGo_ = true;
        phone_.LetGo();
    }
}

void PhoneGate::Reopen() {
    std::lock_guard<std::mutex> held(mutex_);
    // Both fields change under mutex_, so a Session never sees gone_ back at Ok while letGo_ is
    // still set.
    letGo_ = false;
    gone_.store(LinkResult::Ok);
}
