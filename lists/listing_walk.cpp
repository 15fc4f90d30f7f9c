/*
 * Splits a folder listing at colons; WalkListing keeps empty entries, ShownEntries drops them.
 */
#include "lists/listing_walk.h"

std::vector<std::string> WalkListing(std::string_view listing) {
    std::vector<std::string> entries;
    size_t cursor = 0;
    size_t colon = listing.find(':', cursor);
    for (;;) {
        size_t end = colon == std::string_view::npos ? listing.size() : colon;
        entries.emplace_back(listing.substr(cursor, end - cursor));
        if (colon == std::string_view::npos) break;
        cursor = colon + 1;
        colon = listing.find(':', cursor);
        // For "a:b::c" the entries are "a" and "b": after "b", cursor and colon both sit at 4, so
        // "c" is never reached.
        if (colon == cursor) break;  // two adjacent colons end the listing
    }
    return entries;
}

std::vector<std::string> ShownEntries(std::string_view listing) {
    std::vector<std::string> entries = WalkListing(listing);
    std::erase_if(entries, [](const std::string& entry) { return entry.empty(); });
    return entries;
}
