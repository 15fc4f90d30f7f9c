// Folder listings and deletions against arbitrary replies: every listing ends, stays inside
// its buffer and is zero-terminated.
#include <cstring>

#include "fuzz_link.h"
#include "link/file_service.h"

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
        if (!std::memchr(listing, 0, 16384)) __builtin_trap();
    }
    Link().port.reset();
    return 0;
}
