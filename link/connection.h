// The connection: its result codes and messages, and the handshake's first command asked on
// its own to find a phone.
#pragma once

#include <string>

#include "link/link_types.h"
#include "platform/port.h"

// Result codes of a connect.
constexpr int kConnected = 1;
constexpr int kPortNotOpened = -1;
constexpr int kSettingsNotRead = -2;
constexpr int kSettingsNotApplied = -3;
constexpr int kNoImei = -4;
constexpr int kNoObex = -5;

// The message the user sees for a failure code, or null for a code that is no failure.
const char* ConnectionFailureMessage(int code);
constexpr const char* kConnectionFailedCaption = "Connection Failed";

// What zorvak-cli and zorvak-mount print for a failed connect: the failure's message on a line
// of its own and, for a port that did not open, a line saying why (with the group to join when
// permission is missing, never root's).
std::string DescribeConnectFailure(const ConnectResult& result, const std::string& devicePath);

// Why a local port did not open, for people: the open error, with the programs holding a busy
// port where /proc tells, and for missing permission what the user can do about it.
std::string DescribeOpenFailure(platform::OpenError error, const std::string& localPath);

// How a device answered the handshake's first command ("AT+CGSN") asked on its own.
enum class ProbeAnswer {
    Phone,      // the whole reply, with the fifteen IMEI digits where a phone puts them
    NotAPhone,  // something else came back: an error, an echo, too little, garbage
    Silent,     // nothing within the time-out
    Failed,     // the line settings were refused, or the device failed or vanished
};

// Sends the handshake's first command, exactly its bytes, on port with the handshake's line
// settings, and reads the reply as the handshake does; nothing else is sent, so a device that
// is no phone never sees "AT*EOBEX". Each byte must come within timeoutMs and the whole reply
// within twice that: a device that never stops talking, or trickles, is judged on what came.
ProbeAnswer ProbeForPhone(platform::Port& port, int timeoutMs);
