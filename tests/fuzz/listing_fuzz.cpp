// Folder listings and deletions against arbitrary replies: every listing ends, stays inside
// its buffer and is zero-terminated, and its names are neither empty nor hold a separator.
#include <cstring>

#include "fuzz_link.h"
#include "link/default_link_functions.h"
#include "link/file_service.h"
#include "link/operations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::InputReader in(data, size);
    bool deleting = in.Byte() & 1;
    platform::MemoryPort& port = fuzzing::FreshLink();
    fuzzing::QueueReplies(port, in);
    if (deleting) {
        int result = PhoneDeleteFile("Java", "contentInfo");
        if (result != 0 && result != 1) __builtin_trap();
    } else {
        char* listing = PhoneListFolder("Audios");
        size_t length = std::strlen(listing);
        if (length > Link().listingLimit) __builtin_trap();
        for (const std::string& name : SplitListing({listing, length}, true)) {
            if (name.empty() || name.find(':') != std::string::npos) __builtin_trap();
        }
    }
    Link().port.reset();
    return 0;
}
