/*
 * Maps phone names (bytes read as Latin-1) to local file names and back. LocalNameFromPhone writes
 * each byte a path component should not hold, and each '%' that would read as an escape, as "%XX",
 * and converts other bytes one at a time with Utf8FromPhoneName. PhoneNameFromLocal decodes the
 * escapes and converts the text between them with PhoneNameFromUtf8. It then refuses any result
 * whose local name differs from its input, so each phone name has exactly one local spelling.
 */
#include "link/local_names.h"

#include <cctype>

#include "link/names.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

int HexValue(char c) {
    return c <= '9' ? c - '0' : (std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
}

// "%4" at the end of the text or "%G1" is not an escape and stays plain text.
bool StartsEscape(std::string_view text, size_t at) {
    return at + 2 < text.size() && text[at] == '%' && IsHex(text[at + 1]) && IsHex(text[at + 2]);
}

// C0 and C1 controls, DEL and the path separator.
bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0) || byte == '/';
}

void AppendEscaped(std::string* out, unsigned char byte) {
    out->push_back('%');
    out->push_back(kHexDigits[byte >> 4]);
    out->push_back(kHexDigits[byte & 15]);
}

}  // namespace

std::string LocalNameFromPhone(std::string_view phoneName) {
    if (phoneName == ".") return "%2E";
    if (phoneName == "..") return "%2E%2E";
    std::string local;
    for (size_t i = 0; i < phoneName.size(); ++i) {
        auto byte = static_cast<unsigned char>(phoneName[i]);
        // A '%' that starts a hex pair is escaped itself: "100%AB" becomes "100%25AB".
        if (NeedsEscape(byte) || StartsEscape(phoneName, i)) {
            AppendEscaped(&local, byte);
        } else {
            // A byte of 0x80 or above becomes two UTF-8 bytes here: 0xE9 becomes C3 A9.
            local += Utf8FromPhoneName(phoneName.substr(i, 1));
        }
    }
    return local;
}

std::optional<std::string> PhoneNameFromLocal(std::string_view localName) {
    std::string phone;
    size_t text = 0;  // start of the characters since the last escape
    auto takeText = [&](size_t end) {
        std::optional<std::string> bytes = PhoneNameFromUtf8(localName.substr(text, end - text));
        if (bytes) phone += *bytes;
        return bytes.has_value();
    };
    for (size_t i = 0; i < localName.size();) {
        if (!StartsEscape(localName, i)) {
            ++i;
            continue;
        }
        if (!takeText(i)) return std::nullopt;
        phone.push_back(
            static_cast<char>(HexValue(localName[i + 1]) * 16 + HexValue(localName[i + 2])));
        i += 3;
        text = i;
    }
    // Converts the text after the last escape, or the whole name when it has none.
    if (!takeText(localName.size())) return std::nullopt;  // beyond Latin-1, or not UTF-8
    // Only the name the phone's name is shown under stands for it.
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
