// Phone names as local file names, one rule for zorvak-cli, zorvak-mount and the window's
// downloads. A phone name is bytes, shown as Latin-1 (link/names.h); a path
// component cannot hold '/' or a zero and should not hold control characters, so those bytes are
// written as "%XX" (two upper-case hex digits). A '%' that is followed by two hex digits is
// escaped too, so that every phone name has exactly one local name and back.
//
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The local name (UTF-8) of a phone name. "." and ".." are written "%2E" and "%2E%2E".
std::string LocalNameFromPhone(std::string_view phoneName);

// The phone name a local name stands for, or nothing when it stands for none: a character
// outside Latin-1, invalid UTF-8, or a name that is not the one LocalNameFromPhone writes for
// its phone name (such as "%41" for "A"), so that a name made here is always shown as made.
std::optional<std::string> PhoneNameFromLocal(std::string_view localName);

// Whether a phone name may be given to a new file: not empty, and without '/', "\\" or
// control characters, so that a name made through the mount never reaches another folder.
bool IsNewPhoneName(std::string_view phoneName);
