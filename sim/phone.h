// The phone: answers each request the way the link expects, from the AT handshake to the
// file service (listing, download, upload, deletion) over a FileStore. It sees whole
// requests and returns whole replies; the line and its faults are someone else's business.
//
// Thread safety: one thread uses a Phone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim/block_writer.h"
#include "sim/file_store.h"
#include "sim/wire.h"

namespace sim {

struct PhoneBehaviour {
    std::string imei = "352099001761481";
    bool obexError = false;  // answer "AT*EOBEX" with ERROR
    bool shortImei = false;  // answer "AT+CGSN" with 32 bytes only
    // A modem, not a phone: every AT command is echoed and answered ERROR, as a modem without
    // an IMEI to give does; a port search must pass it by.
    bool modem = false;
    int busy = 0;  // answer the first N list, download and delete requests "busy"
    // Refuse the final packet of an upload over an existing file, keeping the old file.
    bool refuseOverwrite = false;
    // Echo the request's sequence byte, escaped, among the first download reply's frame
    // bytes, as the acknowledgement replies do.
    bool echoSequence = false;
    // Cut download replies inside an escape pair wherever one lies near a reply's end, so that
    // the pair's two bytes travel in two replies.
    bool splitEscapes = false;
    // Announce every download as this many bytes, whatever the file holds; -1: the file's size.
    int64_t announcedSize = -1;
    // Answer every listing continuation with one more byte of text, never ending the page.
    bool trickleListing = false;
};

struct PhoneCounters {
    uint64_t requests = 0;
    uint64_t listings = 0;
    uint64_t downloads = 0;
    uint64_t uploads = 0;  // files stored
    uint64_t deletions = 0;
    uint64_t pings = 0;
    uint64_t closings = 0;
    uint64_t complaints = 0;  // requests that broke the protocol
};

class Phone {
  public:
    // complain is told, in words, about every request that breaks the protocol.
    Phone(const FileStore& store, PhoneBehaviour behaviour,
          std::function<void(const std::string&)> complain);

    // The reply to one request (an AT command up to its zero, or a whole packet); empty when
    // the request gets none (the closing packet, or an AT command the phone ignores).
    std::optional<Bytes> Answer(const Bytes& request);

    // The client went away: forget any operation in progress.
    void Reset();

    const PhoneCounters& counters() const { return counters_; }

  private:
    struct Frame;  // a parsed request frame
    std::optional<Bytes> AnswerAt(const Bytes& request);
    Bytes AnswerFrame(const Frame& frame);
    Bytes AnswerContinuation();

    Bytes StartListing(const Frame& frame, const std::string& folder);
    Bytes NextPage(uint32_t position);
    std::string NextPageText(bool firstPage);
    Bytes FirstListingPiece(Bytes header, bool firstPage);

    Bytes StartDownload(const Frame& frame);
    Bytes Acknowledge(const Frame& frame);
    Bytes DownloadReply(uint8_t command, const Bytes& frameBytes);
    Bytes DownloadContinuation();
    uint32_t AnnouncedSize() const;
    // Appends as much of the file as fits room escaped bytes; returns nothing, moves d.sent.
    void AppendDownloadData(Bytes& body, size_t room);

    Bytes UploadFirst(const Bytes& request);
    bool StartsNewRequest(const Bytes& request) const;
    Bytes UploadContinuation(const Bytes& request);
    Bytes EndUploadPacket(bool blockEnds, bool final);

    Bytes Delete(const Frame& frame);
    bool TakeBusy();
    Bytes Complain(const std::string& what, uint8_t code);

    enum class Mode { Idle, Listing, Download, Upload };

    struct ListingState {
        std::vector<std::string> names;
        size_t nextName = 0;  // the first name not yet in a page
        std::string pending;  // the rest of the current page's text, its zero included
        int pagesDone = 0;
        bool pageOpen = false;
    };
    struct DownloadState {
        Bytes data;
        size_t sent = 0;
        int run = 0;  // continuation replies since the first reply or the last acknowledgement
        uint32_t acknowledgements = 0;
        std::string folder, name;
        Bytes escaped;            // the whole file escaped, when pairs are split
        size_t escapedSent = 0;   // bytes of escaped already sent
        size_t wholeEscaped = 0;  // escaped bytes of the file bytes counted in sent
    };
    struct UploadState {
        bool blockOpen = false;  // more packets of the current block are due
        bool failed = false;
        std::string failure;
        std::string folder, name;
        uint32_t total = 0;
        uint32_t blockNumber = 0;
        uint32_t blockOffset = 0;
        uint32_t blockData = 0;  // file bytes the block's frame length announces
        bool lastBlock = false;
        Bytes escaped;                        // the current block's escaped data so far
        uint64_t received = 0;                // file bytes of the finished blocks
        std::shared_ptr<BlockWriter> writer;  // none when the name cannot be written
    };

    const FileStore& store_;
    PhoneBehaviour behaviour_;
    std::function<void(const std::string&)> complain_;
    PhoneCounters counters_;
    int busyLeft_;
    Mode mode_ = Mode::Idle;
    ListingState listing_;
    DownloadState download_;
    UploadState upload_;
};

}  // namespace sim
