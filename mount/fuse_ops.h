// The FUSE operations table over a PhoneFs (libfuse3's high-level, path-based interface).
#pragma once

#define FUSE_USE_VERSION 314
#include <fuse.h>

// The operations; each reaches the PhoneFs given to fuse_new as its private data.
const fuse_operations& PhoneFsOperations();
