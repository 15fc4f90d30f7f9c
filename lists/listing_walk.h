// The walk over a folder listing: the names the phone returns, separated by ':'.
//
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The entries of a listing in order. The first entry is always taken; the walk stops after an
// entry with no colon behind it, and at two adjacent colons (an empty entry between them ends
// the listing, the rest is not shown). Names are kept whole, however long: the name is what
// thumbnails, downloads and deletions ask the phone for. An empty first or final entry (an
// empty listing, or one ending in ':') is returned as an empty string; see ShownEntries.
std::vector<std::string> WalkListing(std::string_view listing);

// The entries a view shows: WalkListing without empty entries, which name no file.
std::vector<std::string> ShownEntries(std::string_view listing);
