/*
 * An in-memory PhoneFiles for tests. Folders map to named byte vectors, and List, Get, Put and
 * Delete answer from them under one mutex while counting each request. The setters arm failures
 * that those calls check in a fixed order: the general failure first, then the one for the
 * operation. Get can be parked on the condition variable by HoldDownloads until ReleaseDownloads.
 * WaitForHeldDownload lets a test block until such a download is parked.
 */
#include "memory_phone.h"

#include <chrono>

void MemoryPhone::Store(const std::string& folder, const std::string& name,
                        const std::string& text) {
    std::lock_guard<std::mutex> held(mutex_);
    folders_[folder][name] = Bytes(text.begin(), text.end());
}

std::string MemoryPhone::Stored(const std::string& folder, const std::string& name) const {
    std::lock_guard<std::mutex> held(mutex_);
    auto f = folders_.find(folder);
    // A missing folder and a missing name both give the sentinel; find keeps this const lookup
    // from adding a folder.
    if (f == folders_.end() || !f->second.count(name)) return "<missing>";
    const Bytes& bytes = f->second.at(name);
    return std::string(bytes.begin(), bytes.end());
}

bool MemoryPhone::Holds(const std::string& folder, const std::string& name) const {
    // The lock is taken inside Stored, so this takes none itself.
    return Stored(folder, name) != "<missing>";
}

void MemoryPhone::StopAnswering(LinkResult result) {
    std::lock_guard<std::mutex> held(mutex_);
    failure_ = result;
}

void MemoryPhone::CutListingsAt(size_t count) {
    std::lock_guard<std::mutex> held(mutex_);
    listingBound_ = count;
}

void MemoryPhone::RefuseUploads(LinkResult result, bool keepsPart) {
    std::lock_guard<std::mutex> held(mutex_);
    uploadFailure_ = result;
    keepsPart_ = keepsPart;
}

void MemoryPhone::RefuseOverwrites() {
    std::lock_guard<std::mutex> held(mutex_);
    refuseOverwrites_ = true;
}

void MemoryPhone::RefuseDeletes(LinkResult result) {
    std::lock_guard<std::mutex> held(mutex_);
    deleteFailure_ = result;
}

void MemoryPhone::HoldDownloads() {
    std::lock_guard<std::mutex> held(mutex_);
    holding_ = true;
}

void MemoryPhone::ReleaseDownloads() {
    std::lock_guard<std::mutex> held(mutex_);
    holding_ = false;
    // Wakes downloads parked in Get, which re-check holding_ and go on.
    changed_.notify_all();
}

bool MemoryPhone::WaitForHeldDownload() {
    std::unique_lock<std::mutex> held(mutex_);
    // False when no download reached Get within 20 seconds; Get notifies after raising waiting_,
    // so this wakes.
    return changed_.wait_for(held, std::chrono::seconds(20), [this] { return waiting_ > 0; });
}

int MemoryPhone::Requests() const {
    std::lock_guard<std::mutex> held(mutex_);
    return requests_;
}

int MemoryPhone::LettingsGo() const {
    std::lock_guard<std::mutex> held(mutex_);
    return lettingsGo_;
}

void MemoryPhone::LetGo() {
    std::lock_guard<std::mutex> held(mutex_);
    ++lettingsGo_;
}

FolderListing MemoryPhone::List(std::string_view folder) {
    std::lock_guard<std::mutex> held(mutex_);
    ++requests_;
    FolderListing listing;
    listing.result = failure_;
    if (failure_ != LinkResult::Ok) return listing;
    // operator[] creates an unknown folder as empty, so listing it gives an empty Ok listing, not
    // NotFound.
    for (const auto& [name, bytes] : folders_[std::string(folder)]) {
        // Names reached through the folder but kept elsewhere on a phone (thumbnails, tones).
        if (name.rfind("../", 0) == 0 || name.rfind("Thumbnails/", 0) == 0) continue;
        // Checked before adding. With a bound of 2 and three listable names, two are listed and
        // the listing ends Cut; with exactly two names it ends Ok. Skipped names never count.
        if (listing.names.size() == listingBound_) {
            listing.result = LinkResult::Cut;
            break;
        }
        listing.names.push_back(name);
    }
    return listing;
}

void MemoryPhone::FailDownloadOnce(const std::string& folder, const std::string& name,
                                   LinkResult result) {
    std::lock_guard<std::mutex> held(mutex_);
    downloadFailures_[folder + "/" + name] = result;
}

FileDownload MemoryPhone::Get(std::string_view folder, std::string_view name) {
    std::unique_lock<std::mutex> held(mutex_);
    ++requests_;
    ++waiting_;
    changed_.notify_all();
    // The wait releases the mutex, so setters and ReleaseDownloads can run meanwhile.
    changed_.wait(held, [this] { return !holding_; });
    --waiting_;
    // The general failure wins, and a queued one-time failure stays for a later download.
    if (failure_ != LinkResult::Ok) return {{}, failure_};
    auto failing = downloadFailures_.find(std::string(folder) + "/" + std::string(name));
    if (failing != downloadFailures_.end()) {
        LinkResult result = failing->second;
        // Erased so that only the next matching download fails.
        downloadFailures_.erase(failing);
        return {{}, result};
    }
    auto& files = folders_[std::string(folder)];
    auto found = files.find(std::string(name));
    if (found == files.end()) return {{}, LinkResult::NotFound};
    return {found->second, LinkResult::Ok};
}

LinkResult MemoryPhone::Put(std::string_view folder, std::string_view name,
                            std::span<const uint8_t> data) {
    std::lock_guard<std::mutex> held(mutex_);
    ++requests_;
    if (failure_ != LinkResult::Ok) return failure_;
    if (uploadFailure_ != LinkResult::Ok) {
        if (keepsPart_) {
            folders_[std::string(folder)][std::string(name)] =
                Bytes(data.begin(), data.begin() + static_cast<long>(data.size() / 2));
        }
        return uploadFailure_;
    }
    auto& files = folders_[std::string(folder)];
    // Checked only after the upload failure, so a kept half can replace an existing file.
    if (refuseOverwrites_ && files.count(std::string(name))) return LinkResult::Refused;
    files[std::string(name)] = Bytes(data.begin(), data.end());
    return LinkResult::Ok;
}

LinkResult MemoryPhone::Delete(std::string_view folder, std::string_view name) {
    std::lock_guard<std::mutex> held(mutex_);
    ++requests_;
    if (failure_ != LinkResult::Ok) return failure_;
    if (deleteFailure_ != LinkResult::Ok) return deleteFailure_;
    // erase returns how many entries it removed, here 0 or 1.
    return folders_[std::string(folder)].erase(std::string(name)) ? LinkResult::Ok
                                                                  : LinkResult::NotFound;
}
