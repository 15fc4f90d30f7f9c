// Downloads against arbitrary first, continuation and acknowledgement replies: the file
// buffer is never overrun, and the size, result and report agree.
#include <cstdlib>

#include "fuzz_link.h"
#include "link/default_link_functions.h"
#include "link/file_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::InputReader in(data, size);
    platform::MemoryPort& port = fuzzing::FreshLink();
    fuzzing::QueueReplies(port, in);
    uint32_t fileSize = 12345;
    TransferReport report;
    uint8_t* file = PhoneGetFile("00.jad", "Java", &fileSize, &report);
    if (file) {
        if (fileSize == 0 || fileSize > fuzzing::kFuzzDownloadLimit || report.bytes == 0) {
            __builtin_trap();
        }
        if (report.bytes > fileSize) __builtin_trap();
        bool whole = report.bytes == fileSize;
        if (whole != (report.outcome == TransferOutcome::Complete)) __builtin_trap();
        // The last byte is inside the buffer; AddressSanitizer checks every store into it.
        volatile uint8_t last = file[fileSize - 1];
        (void)last;
        std::free(file);
    } else if (fileSize != 0 && fileSize != 0xFFFFFFFF) {
        __builtin_trap();
    }
    Link().port.reset();
    return 0;
}
