/*
 * Reads Java descriptors and manifests: the name the Java view shows, the name and version an
 * install is known by, and slot numbers from entry names. The shown name comes from a raw search
 * for the first key in the text DescriptorText cuts, while JavaAppIdOf splits the text into
 * logical lines and matches whole keys, so the two read the same file by different rules.
 */
#include "phone/java_descriptor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::string_view kNameKey = "MIDlet-Name";
constexpr std::string_view kVersionKey = "MIDlet-Version";

bool IsSkippedBeforeValue(char c) {
    // The colon and the C white-space set, so "MIDlet-Name:: Game" still gives "Game": start lands
    // on the second ':', and it and the space are skipped.
    return c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The descriptor as text: every byte but the last, up to the first zero byte.
std::string_view DescriptorText(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0) return {};
    // Dropping the last byte turns a one-byte file into empty text; with no zero byte, find gives
    // npos and the whole text stays.
    std::string_view text(reinterpret_cast<const char*>(bytes), size - 1);
    return text.substr(0, text.find('\0'));
}

std::string_view TrimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text's lines with their continuations joined, line ends dropped.
std::vector<std::string> LogicalLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        // A continuation gives up only its first space; one that comes before any line is kept as
        // its own line, space included.
        if (!line.empty() && line.front() == ' ' && !lines.empty()) {
            lines.back() += line.substr(1);
        } else {
            lines.emplace_back(line);
        }
        if (end == std::string_view::npos) break;
        // CR LF is one line end and a lone CR or LF another, so "A\r\rB" yields "A", "" and "B"; a
        // final line end adds no empty line.
        size_t next = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        text = text.substr(next);
    }
    return lines;
}

}  // namespace

bool IsDescriptorEntry(std::string_view entry) {
    return entry.size() == 6 && entry.substr(2) == ".jad";
}

std::string JavaNameFromDescriptor(const uint8_t* bytes, size_t size, std::string_view entry) {
    std::string_view text = DescriptorText(bytes, size);
    std::string_view value = entry;
    // The first occurrence anywhere in the text counts, not only one at a line start.
    size_t key = text.find(kNameKey);
    if (key != std::string_view::npos) {
        // The key, then one separator character; a key at the very end has an empty value.
        size_t start = std::min(key + kNameKey.size() + 1, text.size());
        // Example: "MIDlet-Name: Game" has the key at 0, so start is 12, the space, which the loop
        // below passes over.
        value = text.substr(start);
        size_t first = 0;
        while (first < value.size() && IsSkippedBeforeValue(value[first])) ++first;
        value = value.substr(first);
    }
    // The 63-character cut comes first, so a line feed beyond it is never looked for.
    value = value.substr(0, kJavaNameMax);
    size_t lineFeed = value.find('\n');
    if (lineFeed != std::string_view::npos) {
        value = value.substr(0, lineFeed);
        if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    }
    return std::string(value);
}

bool SlotFromEntry(std::string_view entry, int* slot) {
    // A copy, because sscanf needs a terminated string; leading white space and a sign are
    // accepted, so " -2.jad" gives -2, unchecked against any slot range.
    std::string text(entry);
    int number = 0;
    if (std::sscanf(text.c_str(), "%d", &number) != 1) return false;
    *slot = number;
    return true;
}

std::optional<JavaAppId> JavaAppIdOf(std::string_view text) {
    std::optional<std::string> name, version;
    for (const std::string& line : LogicalLines(text)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string_view key = TrimSpaces(std::string_view(line).substr(0, colon));
        std::string_view value = TrimSpaces(std::string_view(line).substr(colon + 1));
        if (key == kNameKey && !name) name = std::string(value);
        if (key == kVersionKey && !version) version = std::string(value);
    }
    // An empty value counts as missing even when a later line repeats the key, because only the
    // first occurrence is kept.
    if (!name || !version || name->empty() || version->empty()) return std::nullopt;
    return JavaAppId{*name, *version};
}
