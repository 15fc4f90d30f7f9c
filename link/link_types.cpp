/*
 * Turns a LinkResult into a short phrase for messages and tells which results mean the phone
 * stopped answering. ListingProblem builds on DescribeLinkResult to word a listing that did not
 * end Ok, naming the folder and how many names arrived. A whole listing gives an empty string, so
 * callers can test the string to decide whether there is anything to report.
 */
#include "link/link_types.h"

const char* DescribeLinkResult(LinkResult result) {
    switch (result) {
        case LinkResult::Ok:
            return "done";
        case LinkResult::NoReply:
            return "the phone did not answer in time";
        case LinkResult::BrokenOff:
            return "the phone stopped answering part-way";
        case LinkResult::Refused:
            return "the phone refused the request";
        case LinkResult::NotFound:
            return "the phone has no such file";
        case LinkResult::StillBusy:
            return "the phone stayed busy";
        case LinkResult::Cut:
            return "the listing was too long and was cut";
        case LinkResult::NotConnected:
            return "the phone is not connected";
        case LinkResult::BadName:
            return "the phone cannot carry this name";
        case LinkResult::EmptyFile:
            return "the phone cannot be given an empty file";
        case LinkResult::TooLarge:
            return "the file is too large: at most 4294967294 bytes, held in memory whole";
        case LinkResult::Overrun:
            return "the phone sent more data than the file size it announced";
        case LinkResult::Interrupted:
            return "stopped on request, between two packets";
    }
    // Each enumerator returns inside the switch, so only a value outside the enumeration, such as
    // one cast from an integer, reaches this line.
    return "unknown result";
}

bool StoppedAnswering(LinkResult result) {
    return result == LinkResult::NoReply || result == LinkResult::BrokenOff;
}

std::string ListingProblem(const std::string& folder, const FolderListing& listing) {
    std::string count = std::to_string(listing.names.size());
    // Cut is tested before the general failure branch because it gets its own wording: four names
    // kept from Images gives "listing of Images cut after 4 names: the phone holds more than is
    // kept".
    if (listing.result == LinkResult::Cut) {
        return "listing of " + folder + " cut after " + count +
               " names: the phone holds more than is kept";
    }
    if (listing.result != LinkResult::Ok) {
        return "listing of " + folder + " broken off after " + count +
               " names: " + DescribeLinkResult(listing.result);
    }
    return "";
}
