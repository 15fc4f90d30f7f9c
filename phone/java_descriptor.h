// Reading a Java application's descriptor (its NN.jad file) for the Java view.
//
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The longest application name the slot table holds (its rows are 64 characters with the end).
constexpr size_t kJavaNameMax = 63;

// True for exactly two characters followed by ".jad", such as "07.jad".
bool IsDescriptorEntry(std::string_view entry);

// The application name in a descriptor of size bytes, as the Java view shows it. The last byte
// of the file is not part of the text (the phone ends it with a line end), and the text ends at
// a zero byte. The value of the first "MIDlet-Name" (case-sensitive) starts one separator after
// the key, past every ':' and white space; without the key it is the entry itself. The name is
// at most kJavaNameMax characters of the value, cut at the first line feed, and a carriage
// return right before that line feed is dropped.
std::string JavaNameFromDescriptor(const uint8_t* bytes, size_t size, std::string_view entry);

// The decimal number at the start of the entry as "%d" reads it ("07.jad" gives 7); false and
// *slot untouched when the entry does not start with a number.
bool SlotFromEntry(std::string_view entry, int* slot);

// What an application is known by when it is installed: its name and its version.
struct JavaAppId {
    std::string name;
    std::string version;
    bool operator==(const JavaAppId&) const = default;
};

// The "MIDlet-Name" and "MIDlet-Version" of a descriptor's or a manifest's text: "Key: value"
// lines ended by CR LF, LF or CR, where a line starting with a space goes on with the one
// before (the manifest's long values). Keys match exactly, the first of each counts, and a
// value loses the spaces and tabs around it. nullopt when either is missing or empty.
std::optional<JavaAppId> JavaAppIdOf(std::string_view text);
