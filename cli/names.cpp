/*
 * Shows phone names and texts on the terminal or in JSON, resolves folder arguments and matches
 * NAME patterns. Phone names are Latin-1 bytes: DisplayName escapes their controls while they are
 * still Latin-1, then converts to UTF-8; ExactName converts without escaping; DisplayText escapes
 * text that is already UTF-8, leaving C1 bytes alone.
 */
#include "cli/names.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "link/names.h"
#include "phone/folders.h"

namespace cli {
namespace {

// Latin-1 holds C0 controls, DEL and the C1 controls 0x80 to 0x9F; none of them prints.
bool IsControl(unsigned char c) {
    // Example: 0x85 counts as a control, 0xA0 does not.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

std::string Hex(const char* format, unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, format, c);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// C escapes for the control characters; the C1 range only in Latin-1 text, since in UTF-8
// those bytes are parts of other characters.
std::string Escaped(std::string_view text, bool latin1) {
    static constexpr std::string_view kLetters = "abtnvfr";
    std::string escaped;
    for (unsigned char c : text) {
        // The backslash is doubled so an escape is never confused with a literal backslash in the
        // name.
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c >= '\a' && c <= '\r') {
            escaped += '\\';
            // '\a' to '\r' are 7 to 13 and map in order onto "abtnvfr"; for instance '\n' (10)
            // gives kLetters[3], 'n'.
            escaped += kLetters[c - '\a'];
        } else if (c < 0x20 || c == 0x7F || (latin1 && IsControl(c))) {
            // Any other control becomes a hex escape, for instance 0x1B gives \x1b.
            escaped += Hex("\\x%02x", c);
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

}  // namespace

const std::vector<std::string>& PhoneFolders() {
    static const std::vector<std::string> folders(kPhoneFolders.begin(), kPhoneFolders.end());
    return folders;
}

std::optional<std::string> PhoneFolder(std::string_view argument) {
    std::string wanted = Lower(argument);
    for (const std::string& folder : PhoneFolders()) {
        std::string lower = Lower(folder);
        // Case is ignored, and a folder name ending in 's' also matches without it: for a folder
        // Xs, both "x" and "XS" match.
        bool label = lower.back() == 's' && wanted == lower.substr(0, lower.size() - 1);
        if (wanted == lower || label) return folder;
    }
    return std::nullopt;
}

std::string DisplayName(std::string_view phoneName) {
    // Escaping comes first while the bytes are still Latin-1; the escapes are plain ASCII and pass
    // through the conversion unchanged.
    return Utf8FromPhoneName(Escaped(phoneName, true));
}

std::string DisplayText(std::string_view utf8) {
    return Escaped(utf8, false);
}

std::string ExactName(std::string_view phoneName) {
    return Utf8FromPhoneName(phoneName);
}

std::string_view LastComponent(std::string_view name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool IsPattern(std::string_view argument) {
    // Any of '*', '?' or '[' makes the argument a pattern, so a literal name holding one of them
    // is matched rather than taken as it stands.
    return argument.find_first_of("*?[") != std::string_view::npos;
}

std::vector<std::string> MatchingNames(const std::string& pattern,
                                       const std::vector<std::string>& names) {
    std::vector<std::string> matching;
    for (const std::string& name : names) {
        // With no flags, '*' also matches '/' and a leading dot.
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) matching.push_back(name);
    }
    return matching;
}

}  // namespace cli
