// A phone in memory for the mount's tests: folders of named byte strings, a switch that makes
// it stop answering, ones that refuse overwrites or deletions, and one that holds every download
// until released.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "mount/phone_gate.h"

class MemoryPhone : public PhoneFiles {
  public:
    using Bytes = std::vector<uint8_t>;

    void Store(const std::string& folder, const std::string& name, const std::string& text);
    // The file's bytes as text, or "<missing>".
    std::string Stored(const std::string& folder, const std::string& name) const;
    bool Holds(const std::string& folder, const std::string& name) const;

    // From now on every request ends with result (NoReply for a pulled cable).
    void StopAnswering(LinkResult result = LinkResult::NoReply);
    // Back in range: requests are answered again.
    void AnswerAgain() { StopAnswering(LinkResult::Ok); }
    // Listings end Cut after count names, as the link ends one that reached its bound.
    void CutListingsAt(size_t count);
    // Uploads end with result after the phone has taken nothing, or with keepsPart, after it
    // stored the first half under the name (as a phone that writes as it receives).
    void RefuseUploads(LinkResult result, bool keepsPart = false);
    // Uploads over an existing name are refused at their end; the old file stays.
    void RefuseOverwrites();
    // Deletions end with result and remove nothing (Ok: they work again).
    void RefuseDeletes(LinkResult result);
    // The next download of folder/name ends with result; later ones are answered.
    void FailDownloadOnce(const std::string& folder, const std::string& name, LinkResult result);
    // Downloads wait until ReleaseDownloads; WaitForHeldDownload returns once one waits.
    void HoldDownloads();
    void ReleaseDownloads();
    bool WaitForHeldDownload();
    int Requests() const;
    // How often the mount let go of the phone.
    int LettingsGo() const;

    FolderListing List(std::string_view folder) override;
    FileDownload Get(std::string_view folder, std::string_view name) override;
    LinkResult Put(std::string_view folder, std::string_view name,
                   std::span<const uint8_t> data) override;
    LinkResult Delete(std::string_view folder, std::string_view name) override;
    void LetGo() override;

  private:
    mutable std::mutex mutex_;  // everything below
    std::condition_variable changed_;
    std::map<std::string, std::map<std::string, Bytes>> folders_;
    LinkResult failure_ = LinkResult::Ok;
    LinkResult uploadFailure_ = LinkResult::Ok;
    bool refuseOverwrites_ = false;
    LinkResult deleteFailure_ = LinkResult::Ok;
    bool keepsPart_ = false;
    std::map<std::string, LinkResult> downloadFailures_;  // by folder "/" name, used once
    size_t listingBound_ = SIZE_MAX;
    bool holding_ = false;
    int waiting_ = 0;
    int requests_ = 0;
    int lettingsGo_ = 0;
};
