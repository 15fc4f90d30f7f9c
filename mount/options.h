// zorvak-mount's command line.
//
// Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

struct MountOptions {
    std::string port;                      // --port, else the ZORVAK_PORT environment variable
    int timeoutSeconds = 0;                // --timeout; 0: the link's own
    bool foreground = false;               // -f
    bool force = false;                    // --force or -o force: tones of another type go in
    std::vector<std::string> fuseOptions;  // each -o value, as given, less our own "force"
    std::string mountPoint;
    bool help = false;     // --help: print usage, do nothing else
    bool version = false;  // --version
};

// Reads argv (argv[0] is the program). envPort is ZORVAK_PORT's value or null. False with
// *error saying why on a usage error; help and version need no port or mount point.
bool ParseMountOptions(int argc, const char* const* argv, const char* envPort, MountOptions* out,
                       std::string* error);

// The usage text that --help prints.
const char* MountUsage();

// The FUSE -o options that name the mount after the port's device (the source `mount` and
// /proc/mounts show; COM names as their /dev path) and give it the type fuse.zorvak.
std::string MountSourceOptions(const std::string& port);
