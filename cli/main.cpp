// zorvak-cli: the phone's file service from the command line. Every command opens the port,
// runs the whole handshake, does its work and disconnects before it exits.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "link/connection.h"
#include "platform/serial_port.h"

#include "cli/java_commands.h"

namespace {

constexpr const char* kUsage =
    "usage: zorvak-cli --port DEVICE [--timeout SECONDS] COMMAND [ARGS...]\n"
    "commands:\n"
    "  info                         print the phone's IMEI\n"
    "  ls FOLDER                    list a phone folder\n"
    "  get FOLDER NAME [DEST]       download NAME from FOLDER\n"
    "  put FOLDER FILE [NAME]       upload FILE into FOLDER\n"
    "  rm FOLDER NAME               delete NAME from FOLDER\n"
    "  java-ls                      list installed Java applications\n"
    "  java-install [--slot N] FILE...   install into the lowest free slot or slot N\n"
    "  java-rm SLOT                 delete a Java application's slot\n";

int Usage(const std::string& why = "") {
    if (!why.empty()) std::cerr << "zorvak-cli: " << why << "\n";
    std::cerr << kUsage;
    return cli::kExitUsage;
}

struct Invocation {
    std::string port;
    int timeoutSeconds = 0;  // 0: the link's default
    std::string command;
    cli::Args args;
};

bool ParseTimeout(const char* text, int* seconds) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 3600) return false;
    *seconds = static_cast<int>(value);
    return true;
}

// Options come before the command; everything after the command is its own.
bool Parse(int argc, char** argv, Invocation* out, std::string* error) {
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && out->command.empty(); ++i) {
        std::string option = argv[i];
        if ((option == "--port" || option == "--timeout") && i + 1 >= argc) {
            *error = option + " needs a value";
            return false;
        }
        if (option == "--port") {
            out->port = argv[++i];
        } else if (option == "--timeout") {
            if (!ParseTimeout(argv[++i], &out->timeoutSeconds)) {
                *error = "--timeout takes a number of seconds";
                return false;
            }
        } else if (option == "--help" || option == "-h") {
            return false;
        } else {
            *error = "unknown option " + option;
            return false;
        }
    }
    if (i >= argc) {
        *error = "no command given";
        return false;
    }
    out->command = argv[i++];
    out->args.assign(argv + i, argv + argc);
    if (out->port.empty()) {
        *error = "--port is required";
        return false;
    }
    return true;
}

struct Command {
    int (*run)(const cli::Args&);
    size_t minArgs;
    size_t maxArgs;  // checked before the phone is touched
};

template <const char* Name>
int RunJava(const cli::Args& args) {
    cli::Args withName{Name};
    withName.insert(withName.end(), args.begin(), args.end());
    return cli::RunJavaCommand(withName);
}
constexpr char kJavaList[] = "java-ls";
constexpr char kJavaInstall[] = "java-install";
constexpr char kJavaRemove[] = "java-rm";

const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"info", {cli::RunInfo, 0, 0}},
        {"ls", {cli::RunList, 1, 1}},
        {"get", {cli::RunGet, 2, 3}},
        {"put", {cli::RunPut, 2, 3}},
        {"rm", {cli::RunRemove, 2, 2}},
        {"java-ls", {RunJava<kJavaList>, 0, 0}},
        {"java-install", {RunJava<kJavaInstall>, 1, 1000}},
        {"java-rm", {RunJava<kJavaRemove>, 1, 1}},
    };
    return commands;
}

// A COM name is given to the link as the window gives it, behind the "\\.\" prefix.
std::string DevicePath(const std::string& port) {
    return port.empty() || port[0] == '/' ? port : "\\\\.\\" + port;
}

// "AT*EOBEX" failing once is tried once more, as the window does.
int Connect(const std::string& port) {
    std::string path = DevicePath(port);
    int result = PhoneConnect(path.c_str());
    if (result == kNoObex) result = PhoneConnect(path.c_str());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Invocation call;
    std::string error;
    if (!Parse(argc, argv, &call, &error)) return Usage(error);
    auto found = Commands().find(call.command);
    if (found == Commands().end()) return Usage("unknown command " + call.command);
    const Command& command = found->second;
    if (call.args.size() < command.minArgs || call.args.size() > command.maxArgs) {
        return Usage("wrong number of arguments for " + call.command);
    }
    if (call.timeoutSeconds > 0) Link().timeoutMs = call.timeoutSeconds * 1000;

    int connected = Connect(call.port);
    if (connected != kConnected) {
        std::cerr << ConnectionFailureMessage(connected) << "\n";
        if (connected == kPortNotOpened) {
            std::string local = platform::LocalDevicePath(DevicePath(call.port));
            std::cerr << "(" << local << ": " << platform::DescribeOpenError(LastOpenError());
            std::string group = platform::DeviceGroup(local);
            if (LastOpenError() == platform::OpenError::PermissionDenied && !group.empty()) {
                std::cerr << "; join the group with: sudo usermod -aG " << group
                          << " $USER, then log in again";
            }
            std::cerr << ")\n";
        }
        return cli::kExitNoConnection;
    }
    int status = command.run(call.args);
    PhoneDisconnect();
    if (status == cli::kExitUsage) return Usage("wrong arguments for " + call.command);
    return status;
}
