// What the link's operations end with and hand back, shared by every layer of link/ and by
// its callers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/port.h"

// How an operation ended. "No reply in time", "broken off" and "refused" are kept apart all
// the way up; StoppedAnswering() tells the callers that must give up on the connection.
enum class LinkResult {
    Ok,
    NoReply,       // the phone sent nothing within the time-out
    BrokenOff,     // a reply stopped part-way, or the port failed or vanished
    Refused,       // the phone answered with an error code
    NotFound,      // the phone has no such file
    StillBusy,     // the phone answered "busy" until the busy deadline passed
    Cut,           // a listing reached its upper bound; the names kept are whole
    NotConnected,  // no port is open
    BadName,       // a name the phone cannot carry (encoding, length); nothing was sent
    EmptyFile,     // the phone cannot be given an empty file; nothing was sent
    TooLarge,      // over kMaxPhoneFileSize, or more than memory holds; nothing was sent or kept
    Overrun,       // the phone sent more file data than the size it announced; nothing was kept
    Interrupted,   // the caller asked the link to stop; it stopped where the phone stays in step
};

// The largest file that goes to the phone and comes back whole: a download announces its size
// in 32 bits, and the specified download gives all 32 bits set for a failure.
constexpr uint64_t kMaxPhoneFileSize = 0xFFFFFFFEu;

// One short lower-case phrase for messages ("the phone did not answer in time").
const char* DescribeLinkResult(LinkResult result);

// True for the results after which the connection is no longer usable (NoReply, BrokenOff).
bool StoppedAnswering(LinkResult result);

// The outcome of a connect: the specified code (kConnected or a failure code of
// link/connection.h) plus what a user needs to know about its cause.
struct ConnectResult {
    int code = 0;
    platform::OpenError openError = platform::OpenError::None;  // for kPortNotOpened
    bool answered = true;  // false when the phone sent nothing at all at the failing step
};

// The names of a folder in the phone's order and encoding (bytes; see link/names.h), with how
// the listing ended. Empty entries are left out. On anything but Ok the names are those that
// arrived whole before the end.
struct FolderListing {
    std::vector<std::string> names;
    LinkResult result = LinkResult::Ok;
};

// What a listing of folder that did not end Ok means for a person ("listing of Images cut after
// 4 names: the phone holds more than is kept"), or "" for a whole one.
std::string ListingProblem(const std::string& folder, const FolderListing& listing);

// A downloaded file. bytes holds the whole file only when result is Ok; otherwise it is empty.
struct FileDownload {
    std::vector<uint8_t> bytes;
    LinkResult result = LinkResult::Ok;
};

// Byte progress of one transfer: done of total file bytes. Called on the operation's thread,
// with the link lock held: it must not call back into the link.
using ByteProgress = std::function<void(uint64_t done, uint64_t total)>;

// Asked between packets; true once the caller wants the operation in progress to end.
using StopRequest = std::function<bool()>;

using PortOpener = std::function<std::unique_ptr<platform::Port>(const std::string& devicePath,
                                                                 platform::OpenError* error)>;
