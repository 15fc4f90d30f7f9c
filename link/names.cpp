#include "link/names.h"

std::optional<std::string> PhoneNameFromUtf8(std::string_view utf8) {
    std::string phone;
    phone.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            phone.push_back(static_cast<char>(byte));
            continue;
        }
        // Within U+0080 to U+00FF only the two-byte forms with lead 0xC2 or 0xC3 exist; any
        // other lead is a wider character or not UTF-8 at all.
        if ((byte != 0xC2 && byte != 0xC3) || i + 1 >= utf8.size()) return std::nullopt;
        auto next = static_cast<unsigned char>(utf8[i + 1]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        phone.push_back(static_cast<char>(((byte & 0x03) << 6) | (next & 0x3F)));
        ++i;
    }
    return phone;
}

std::string Utf8FromPhoneName(std::string_view phoneName) {
    std::string utf8;
    utf8.reserve(phoneName.size());
    for (char c : phoneName) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}
