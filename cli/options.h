// zorvak-cli's command line: global options, one command and its arguments, parsed with CLI11.
// --help (also after a command) and --version print on stdout and never touch the phone.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoConnection = 3;

struct Invocation {
    std::string port;        // --port, else ZORVAK_PORT; "auto" to look for the phone
    int timeoutSeconds = 0;  // 0: the link's default
    int waitSeconds = 0;     // --wait: how long the phone may take to appear and answer
    bool quiet = false;
    bool verbose = false;
    bool json = false;
    bool force = false;
    bool skipExisting = false;  // backup --skip-existing
    bool dryRun = false;        // restore, rm --dry-run
    std::string command;
    std::string folder;                 // the phone folder, resolved ("Audios", ...)
    std::vector<std::string> operands;  // the command's other arguments, as typed
    std::string dest;                   // get -d/--dest
    std::string name;                   // put --name
    bool each = false;                  // put --each
    int slot = -1;                      // java-install --slot, java-rm SLOT
    bool probe = false;                 // ports --probe
};

// Parses argv into *call. Returns an exit code when the process is to end without touching
// the phone (help and version: 0, on stdout; usage errors: 2, one message on stderr), or
// nullopt when the command is to run.
std::optional<int> ParseCommandLine(int argc, char** argv, Invocation* call);

}  // namespace cli
