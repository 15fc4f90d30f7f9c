// The link's operations on one LinkState, with the results they end with. Internal to link/:
// PhoneLink and the classic free functions are the two faces of these.
//
// Thread safety: none here takes a lock; callers hold their link's lock around each call.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/file_service.h"
#include "link/frame.h"
#include "link/link_types.h"

// Opens the port, runs the AT handshake and the opening packets. Fails fast: the first step
// the phone does not answer at all ends the connect. Leaves no port open on failure.
ConnectResult Handshake(LinkState& link, const std::string& devicePath,
                        const std::function<void(int)>& progress);

// Sends the closing packet, flushes and closes the port.
void SendClosingAndClose(LinkState& link);

// The listing text as the phone sent it (names separated by ':'), up to link.listingLimit
// bytes, with how it ended. Reports progress 50 and 100.
struct ListingText {
    std::string text;
    LinkResult result = LinkResult::Ok;
    bool lastNameWhole = true;  // the text ends with a whole name (even when the listing broke)
};
ListingText ReadFolderListing(LinkState& link, std::string_view folder);

// The names of a listing text; the last piece is left out unless it is known to be whole (it
// may be a name cut in half).
std::vector<std::string> SplitListing(std::string_view text, bool lastNameWhole);

// Deletes a file; Ok only when the phone confirmed with its success code.
LinkResult DeleteOnPhone(LinkState& link, std::string_view folder, std::string_view name);

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};

// A download as it ended. buffer holds announced bytes (zero past what arrived), or none.
struct DownloadRun {
    std::unique_ptr<uint8_t, FreeBuffer> buffer;
    uint32_t size = 0;  // the specified *size: announced, 0 or 0xFFFFFFFF
    TransferReport report;
    LinkResult result = LinkResult::Ok;
};
DownloadRun DownloadFromPhone(LinkState& link, std::string_view folder, std::string_view name,
                              const ByteProgress& progress);

struct UploadRun {
    LinkResult result = LinkResult::Ok;
    uint32_t sent = 0;
};
// Progress 0 is reported before anything else, even for a refused name or an empty file.
UploadRun UploadToPhone(LinkState& link, std::string_view folder, std::string_view name,
                        std::span<const uint8_t> data, const ByteProgress& progress);
