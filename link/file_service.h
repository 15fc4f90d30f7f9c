// The phone's file service: list a folder, delete, download and upload a file. Each operation
// holds the link lock for all its packets and runs on the caller's thread while connected.
// Callers on the window's side also hold "LG" around each call.
#pragma once

#include <cstdint>

// What became of one transfer, for callers that must tell the user about a broken one.
enum class TransferOutcome {
    Complete,         // every byte went through and the phone accepted it
    NotFound,         // the phone has no such file
    BrokenOff,        // the phone stopped answering or the line failed part-way
    Refused,          // the phone answered with an error
    NothingReceived,  // the phone announced a file but no byte of it arrived
};

struct TransferReport {
    TransferOutcome outcome = TransferOutcome::Complete;
    uint32_t bytes = 0;  // file bytes received or sent
};

// The folder's names separated by ':' and ended by a zero, in a buffer owned by the default
// link that every listing overwrites and that grows with the listing up to the link's bound
// (LinkState::listingLimit; a longer listing is cut there). Reports progress 50, then 100.
// Always zero-terminated: a listing the phone breaks off holds what arrived before (empty when
// nothing did), possibly ending in part of a name; PhoneLink::List leaves such a part out and
// says how the listing ended. Any thread; the text stays valid until the next listing.
char* PhoneListFolder(const char* folder);

// 1 when the phone confirmed the deletion (0xA0), else 0 (also for a failed exchange, and for
// a name over 254 characters, which is not sent).
int PhoneDeleteFile(const char* folder, const char* file);

// The file's bytes in a buffer the caller frees with std::free, *size set to the announced
// size; null with *size = 0xFFFFFFFF when not found or failed, null with *size = 0 when
// nothing arrived. A download that ended early still returns its buffer (zero-filled past what
// arrived), unless the continuation that failed was the fourth of its run: then it fails.
// report, when given, tells a complete download from a broken one. An empty file gives null,
// *size = 0 and Complete. Names over 231 characters together, or holding ':', are not asked
// for: null, *size = 0xFFFFFFFF, Refused. Data beyond the announced size (data behind a size
// of 0 too) fails the download: null, *size = 0xFFFFFFFF, BrokenOff.
uint8_t* PhoneGetFile(const char* file, const char* folder, uint32_t* size,
                      TransferReport* report = nullptr);

// Writes length bytes of data as file into folder. Always returns 1, as callers expect;
// report, when given, says whether every packet went out and was answered without an error
// (BrokenOff: the line failed and the rest was not sent; Refused: an error reply, a name over
// 254 characters or holding ':', or an empty file, none of which is sent). Allocates nothing;
// uses about 12 KiB of stack.
int PhonePutFile(const char* file, const char* folder, uint32_t length, const uint8_t* data,
                 TransferReport* report = nullptr);

// StuffBytes bounded by limit output bytes; *consumed counts the source bytes escaped.
// Never writes beyond limit: an escape pair that would cross it is left out.
int StuffBytesLimited(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t limit,
                      uint32_t* consumed);
