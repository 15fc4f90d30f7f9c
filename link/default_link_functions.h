// The classic free-function face of the link: the phone's functions as plain calls with int and
// pointer results, all over one process-wide link, DefaultLink(), and its lock "LGKeepalive".
// Kept for the callers and tests written against these calls; new code owns a PhoneLink and
// calls it directly. Nothing of the link below includes this file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/connection.h"
#include "link/file_service.h"
#include "link/frame.h"
#include "link/phone_link.h"

namespace platform {
class NamedMutex;
}

// The state of DefaultLink(); lives until the process ends.
LinkState& Link();

// The link behind the free functions; lives until the process ends.
PhoneLink& DefaultLink();

// Installs the progress callback of the default link (null: none).
void SetProgressCallback(ProgressCallback callback);

// Exchange on the default link; its length figure (-1 not written, 0 short, no body or too
// large, else the body length).
int PhoneExchange(uint8_t* packet, unsigned length, uint8_t* reply, size_t replyCapacity,
                  int replyMode);

// Opens the port (devicePath as "\\.\" + port name, or a local path), runs the AT handshake
// and the five opening packets, and starts the keep-alive thread. Returns kConnected or a
// failure code; every failure leaves no port open. What the opening packets' replies hold is
// not examined, but the first one the phone leaves unanswered fails the connect with kNoObex
// at once (PhoneLink::Connect says the phone did not answer). Runs on the caller's thread
// under the link lock, only while no port is open.
int PhoneConnect(const char* devicePath);

// Why the port did not open on the last kPortNotOpened, for the user's benefit.
platform::OpenError LastOpenError();

// Stops the keep-alive, sends the closing packet, flushes and closes the port. The caller
// holds "LG" (the window) or nothing else uses the link (zorvak-cli).
void PhoneDisconnect();

// False when no port is open; otherwise pings and is false only when the ping's reply did
// not arrive whole (result 0).
bool PhoneIsConnected();

// Sends one ping under the link lock; returns the exchange result.
int PhonePing();

void StartKeepAlive();
void StopKeepAlive();

// The link lock "LGKeepalive", recursive; every file-service operation holds it.
platform::NamedMutex* LinkLock();

// The IMEI read during the last handshake ("" before any).
const char* PhoneImei();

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
