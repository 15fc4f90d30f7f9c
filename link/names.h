// Phone names are Latin-1 bytes (one byte a character, U+0000 to U+00FF), the lossless 8-bit
// mapping the lists read them with. One rule both ways, so a name keeps its characters on a
// round trip through the phone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The phone's bytes for a UTF-8 name; nullopt when utf8 is not valid UTF-8 or holds a
// character beyond U+00FF, which the phone cannot carry.
std::optional<std::string> PhoneNameFromUtf8(std::string_view utf8);

// The UTF-8 text of a name as the phone sends it. Never fails: every byte is a character.
std::string Utf8FromPhoneName(std::string_view phoneName);
