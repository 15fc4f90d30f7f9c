/*
 * Converts file names between the phone's form, single Latin-1 bytes, and the local form, UTF-8
 * with %XX escapes. LocalNameFromPhone escapes control bytes, '/', the names "." and "..", and any
 * '%' that already looks like an escape, and writes every other byte as its UTF-8 character.
 * PhoneNameFromLocal undoes that and accepts only the exact text the encoder would write, so each
 * phone name has a single local name. IsNewPhoneName decides which decoded names a new file may
 * take.
 */
#include "mount/local_names.h"

#include <cctype>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

int HexValue(char c) {
    return c <= '9' ? c - '0' : (std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
}

bool StartsEscape(std::string_view text, size_t at) {
    // True for a '%' followed by two hex digits; at + 2 < size makes sure both digits exist, so a
    // trailing "%4" stays plain text.
    return at + 2 < text.size() && text[at] == '%' && IsHex(text[at + 1]) && IsHex(text[at + 2]);
}

// C0 and C1 controls, DEL, the path separator, and '\\', which other systems read as one.
bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0) || byte == '/';
}

void AppendEscaped(std::string* out, unsigned char byte) {
    out->push_back('%');
    out->push_back(kHexDigits[byte >> 4]);
    out->push_back(kHexDigits[byte & 15]);
}

// One Latin-1 byte as UTF-8.
void AppendUtf8(std::string* out, unsigned char byte) {
    if (byte < 0x80) {
        out->push_back(static_cast<char>(byte));
    } else {
        // Two-byte UTF-8 for U+0080 to U+00FF: 0xE9 gives 0xC3 0xA9.
        out->push_back(static_cast<char>(0xC0 | (byte >> 6)));
        out->push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
}

}  // namespace

std::string LocalNameFromPhone(std::string_view phoneName) {
    if (phoneName == ".") return "%2E";
    if (phoneName == "..") return "%2E%2E";
    std::string local;
    for (size_t i = 0; i < phoneName.size(); ++i) {
        auto byte = static_cast<unsigned char>(phoneName[i]);
        // An escape-like '%' is itself escaped, so a phone name "%41" shows as "%2541" and decodes
        // back to "%41", not "A".
        if (NeedsEscape(byte) || StartsEscape(phoneName, i)) {
            AppendEscaped(&local, byte);
        } else {
            AppendUtf8(&local, byte);
        }
    }
    return local;
}

std::optional<std::string> PhoneNameFromLocal(std::string_view localName) {
    std::string phone;
    for (size_t i = 0; i < localName.size();) {
        auto byte = static_cast<unsigned char>(localName[i]);
        if (StartsEscape(localName, i)) {
            phone.push_back(
                static_cast<char>(HexValue(localName[i + 1]) * 16 + HexValue(localName[i + 2])));
            i += 3;
        } else if (byte < 0x80) {
            phone.push_back(static_cast<char>(byte));
            ++i;
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < localName.size() &&
                   (static_cast<unsigned char>(localName[i + 1]) & 0xC0) == 0x80) {
            // Only the lead bytes 0xC2 and 0xC3 carry Latin-1; C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            phone.push_back(static_cast<char>(
                ((byte & 0x03) << 6) | (static_cast<unsigned char>(localName[i + 1]) & 0x3F)));
            i += 2;
        } else {
            return std::nullopt;  // beyond Latin-1, or not UTF-8
        }
    }
    // The round trip rejects any form the encoder would not write: "%41" decodes to "A", which
    // encodes as "A", so it fails, and so does a lowercase "%2f".
    if (LocalNameFromPhone(phone) != localName) return std::nullopt;
    return phone;
}

bool IsNewPhoneName(std::string_view phoneName) {
    if (phoneName.empty() || phoneName == "." || phoneName == "..") return false;
    for (char c : phoneName) {
        auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte) || byte == '\\') return false;
    }
    return true;
}
