// How zorvak-cli turns the phone's names (bytes, see link/names.h) into text for people, for
// --json and for local files, and how it matches them against shell patterns.
//
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The phone folders, in the window's order.
const std::vector<std::string>& PhoneFolders();

// The phone folder an argument names: "Audios", "Images", "Videos" or "Java", or the window's
// labels "Audio", "Image", "Video", all in any case. nullopt for anything else.
std::optional<std::string> PhoneFolder(std::string_view argument);

// The name as UTF-8 for a terminal or a pipe, one line whatever it holds: a backslash is
// doubled, control characters become C escapes (\a \b \t \n \v \f \r, else \xHH with two
// lower-case hex digits, so ESC is \x1b).
std::string DisplayName(std::string_view phoneName);

// Text that is UTF-8 already (a Java application's name), one line with control characters
// escaped as DisplayName does.
std::string DisplayText(std::string_view utf8);

// The name as UTF-8, exactly: what --json carries (the JSON writer escapes what JSON needs).
std::string ExactName(std::string_view phoneName);

// The last '/'-separated component of a name typed by the user ("Thumbnails/a.jpg" gives
// "a.jpg").
std::string_view LastComponent(std::string_view name);

// True when the argument holds a shell pattern character ('*', '?' or '[').
bool IsPattern(std::string_view argument);

// The names matching the shell pattern (fnmatch, byte by byte, '*' also matching '/'), in the
// order given.
std::vector<std::string> MatchingNames(const std::string& pattern,
                                       const std::vector<std::string>& names);

}  // namespace cli
