/*
 * Turns zorvak-mount's argument list into a MountOptions and builds the FUSE option that names the
 * mount. Words are read left to right: help and version end parsing at once, --port and --timeout
 * take their value from the next word or after '=', and each -o value is split so that "force"
 * stays here and the rest goes to FUSE. After the loop the environment's port fills a missing
 * --port, and exactly one positional word must remain as the mount point.
 */
#include "mount/options.h"

#include <cstdlib>

#include "platform/serial_port.h"

namespace {

bool ParseSeconds(const std::string& text, int* seconds) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first non-digit, so "30s" leaves *end on 's' and fails; "0" and "3601"
    // fail the range.
    if (text.empty() || *end != '\0' || value < 1 || value > 3600) return false;
    *seconds = static_cast<int>(value);
    return true;
}

// The value of "--name VALUE" or "--name=VALUE" at argv[*i]; advances *i past a separate value.
bool TakeValue(int argc, const char* const* argv, int* i, const std::string& name,
               std::string* value, bool* matched) {
    std::string word = argv[*i];
    *matched = false;
    if (word == name) {
        *matched = true;
        // False only for a bare name with no word after it; any word that is not this option
        // returns true with *matched false, so the caller moves on to its next test.
        if (*i + 1 >= argc) return false;
        *value = argv[++*i];
        return true;
    }
    // A prefix test: "--port=" matches with an empty value, while "--portx" does not match.
    if (word.rfind(name + "=", 0) == 0) {
        *matched = true;
        *value = word.substr(name.size() + 1);
        return true;
    }
    return true;
}

// An -o value for FUSE, with our own "force" taken out of its comma list (a backslash escapes
// a comma, as FUSE reads it).
void TakeMountOptions(const std::string& value, MountOptions* out) {
    std::vector<std::string> kept;
    std::string item;
    auto endItem = [&] {
        if (item == "force") {
            out->force = true;
        } else if (!item.empty()) {
            kept.push_back(item);
        }
        item.clear();
    };
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The backslash and the character after it go in together, so an escaped comma stays
            // inside the item and the escape still reaches FUSE; i++ here and the loop's ++i skip
            // both.
            item += value.substr(i++, 2);
        } else if (value[i] == ',') {
            endItem();
        } else {
            item += value[i];
        }
    }
    endItem();
    std::string rest;
    for (const std::string& option : kept) rest += (rest.empty() ? "" : ",") + option;
    // All kept items leave as one -o value: "ro,force,allow_other" sets force and passes
    // "ro,allow_other"; "force" alone passes nothing.
    if (!rest.empty()) out->fuseOptions.push_back(rest);
}

}  // namespace

const char* MountUsage() {
    return "Usage: zorvak-mount [options] MOUNTPOINT\n"
           "       zorvak-mount [--port DEVICE] [--timeout SECONDS] [-f] [-o OPTIONS] MOUNTPOINT\n"
           "Shows the phone's files as a folder: Audios, Images, Videos, Java and Custom.\n"
           "Unmount with: fusermount3 -u MOUNTPOINT\n"
           "\n"
           "  --port DEVICE      the phone's serial port: a path such as /dev/ttyACM0 or a COM\n"
           "                     name (COM1 is /dev/ttyS0), bluetooth:ADDRESS or bluetooth:NAME,\n"
           "                     or auto to try the USB and Bluetooth ports until one answers\n"
           "                     as a phone; default: $ZORVAK_PORT\n"
           "  --timeout SECONDS  the longest one read from the phone may wait (1-3600)\n"
           "  -f                 stay in the foreground and print messages on stderr\n"
           "  --force            let a custom tone be replaced by a sound of another type\n"
           "                     (also -o force)\n"
           "  -o OPTIONS         mount options passed to FUSE (allow_other, ro, ...)\n"
           "  -h, --help         print this and exit\n"
           "  -V, --version      print the version and exit\n"
           "\n"
           "Exit status: 0 mounted (and, with -f, unmounted again); 1 the mount failed, or\n"
           "changes never reached the phone; 2 usage error; 3 the connection to the phone\n"
           "could not be made; with -f, 130 after SIGINT and 143 after SIGTERM.\n";
}

bool ParseMountOptions(int argc, const char* const* argv, const char* envPort, MountOptions* out,
                       std::string* error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        std::string value;
        bool matched = false;
        // Help and version return before the port and mount point checks, but earlier words are
        // already parsed, so "--timeout 0 -h" is still a usage error.
        if (word == "-h" || word == "--help") {
            out->help = true;
            return true;
        }
        if (word == "-V" || word == "--version") {
            out->version = true;
            return true;
        }
        if (!TakeValue(argc, argv, &i, "--port", &value, &matched)) {
            *error = "--port needs a value";
            return false;
        }
        if (matched) {
            out->port = value;
            continue;
        }
        if (!TakeValue(argc, argv, &i, "--timeout", &value, &matched)) {
            *error = "--timeout needs a value";
            return false;
        }
        if (matched) {
            if (!ParseSeconds(value, &out->timeoutSeconds)) {
                *error = "--timeout takes a number of seconds from 1 to 3600";
                return false;
            }
            continue;
        }
        if (word == "-f" || word == "--foreground") {
            out->foreground = true;
        } else if (word == "--force") {
            out->force = true;
        } else if (word == "-o") {
            if (i + 1 >= argc) {
                *error = "-o needs a value";
                return false;
            }
            TakeMountOptions(argv[++i], out);
        } else if (word.rfind("-o", 0) == 0) {
            TakeMountOptions(word.substr(2), out);
        } else if (word.size() > 1 && word[0] == '-') {
            *error = "unknown option " + word;
            return false;
        } else {
            positional.push_back(word);
        }
    }
    // A --port on the command line wins over ZORVAK_PORT.
    if (out->port.empty() && envPort) out->port = envPort;
    if (out->port.empty()) {
        *error = "no port: give --port DEVICE or set ZORVAK_PORT";
        return false;
    }
    if (positional.size() != 1) {
        *error = positional.empty() ? "no mount point given" : "more than one mount point given";
        return false;
    }
    out->mountPoint = positional[0];
    return true;
}

std::string MountSourceOptions(const std::string& port) {
    // FUSE splits -o at commas and takes a backslash as an escape.
    std::string source;
    for (char c : platform::LocalDevicePath(port)) {
        if (c == ',' || c == '\\') source += '\\';
        source += c;
    }
    // For a device path /dev/ttyACM0 this gives "fsname=/dev/ttyACM0,subtype=zorvak"; a comma in
    // the path is written as "\,".
    return "fsname=" + source + ",subtype=zorvak";
}
