/*
 * Runs a private dbus-daemon and the fake services script as child processes, and points
 * DBUS_SYSTEM_BUS_ADDRESS at that bus for the test process and anything it starts, putting the
 * earlier value back when the object ends. Both children go through SpawnAndReadLine, which hands
 * back their first line of stdout (the daemon's address, or the services' ready) within 20 s. Stop
 * ends them with SIGTERM and falls back to SIGKILL. Start calls StartBus first, because the
 * services need the address and an events file in the object's temporary directory, and Events and
 * WaitForEvent read that file. FakeUsbParent builds, on its own, a small sysfs-like tree that
 * links a character device's number to a USB device folder.
 */
#include "tests/bus/fake_system_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Bounds both the wait for a child's first line and WaitForEvent.
constexpr auto kPatience = std::chrono::seconds(20);

// Starts words with stdout on a pipe and returns its first line ("" when none came in time);
// quiet: stderr to /dev/null.
std::string SpawnAndReadLine(std::vector<std::string> words, pid_t* pid, bool quiet = false) {
    // words is taken by value because argv holds mutable pointers into these strings, which must
    // live until posix_spawn returns.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    // O_CLOEXEC keeps both ends out of the child except the dup2'd stdout. The parent then closes
    // its write end, so a read returns end-of-file once the child closes stdout.
    if (pipe2(out, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawn(pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Polling in 100 ms steps lets the deadline be checked while nothing arrives. Reading one byte
    // at a time stops exactly at the first newline.
    while (spawned == 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{out[0], POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0) continue;
        char c;
        if (read(out[0], &c, 1) != 1 || c == '\n') break;
        line.push_back(c);
    }
    close(out[0]);
    // posix_spawn leaves *pid unspecified when it fails, so -1 tells Stop there is nothing to end.
    if (spawned != 0) *pid = -1;
    return line;
}

// Sends SIGTERM and checks every 10 ms for up to 5 s, then kills and reaps the child so no zombie
// stays. *pid becomes -1, so a second call does nothing.
void Stop(pid_t* pid) {
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(*pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(*pid, SIGKILL);
        waitpid(*pid, &status, 0);
    }
    *pid = -1;
}

}  // namespace

FakeSystemBus::FakeSystemBus() {
    std::string pattern = (fs::temp_directory_path() / "zorvak-bus-XXXXXX").string();
    // mkdtemp fills in the XXXXXX. On failure dir_ stays empty and StartBus refuses to run.
    if (mkdtemp(pattern.data())) dir_ = pattern;
    // The caller's value is saved so the destructor can restore it, or unset it when there was
    // none.
    if (const char* saved = getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
        hadAddress_ = true;
        savedAddress_ = saved;
    }
}

FakeSystemBus::~FakeSystemBus() {
    // The services go before the bus they are connected to.
    StopServices();
    Stop(&bus_);
    if (hadAddress_) {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", savedAddress_.c_str(), 1);
    } else {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool FakeSystemBus::StartBus() {
    if (dir_.empty()) return false;
    // A daemon with the session configuration stands in for the system bus. --print-address=1
    // makes its address the first stdout line, and its stderr is silenced.
    address_ = SpawnAndReadLine(
        {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1"}, &bus_,
        true);
    if (address_.empty()) return false;
    // Set in this process, so in-process calls and spawned programs reach the fake bus.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    return true;
}

bool FakeSystemBus::Start(const std::vector<std::string>& options) {
    if (!StartBus()) return false;
    // The services get the bus address and an events file inside dir_, which Events reads. Start
    // succeeds only when their first line is exactly ready.
    std::vector<std::string> words{ZORVAK_FAKE_SERVICES, "--address", address_, "--events",
                                   (dir_ / "events").string()};
    words.insert(words.end(), options.begin(), options.end());
    return SpawnAndReadLine(words, &services_) == "ready";
}

void FakeSystemBus::StopServices() {
    Stop(&services_);
}

std::string FakeSystemBus::ShellAssignment() const {
    return "DBUS_SYSTEM_BUS_ADDRESS='" + address_ + "'";
}

// Rereads the whole file on each call. A file not yet written gives an empty list.
std::vector<std::string> FakeSystemBus::Events() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "events");
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool FakeSystemBus::WaitForEvent(const std::string& line) const {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        auto events = Events();
        if (std::find(events.begin(), events.end(), line) != events.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Builds a USB device folder with idVendor and an interface holding tty/ttyACM0 under dir. It then
// links dev/char/<major>:<minor> of devicePath to that tty folder; a device numbered 166:0 gets
// dev/char/166:0. The link fails if it already exists, so each dir takes one call.
std::string FakeUsbParent(const fs::path& dir, const std::string& devicePath) {
    struct stat info {};
    if (stat(devicePath.c_str(), &info) != 0) return "";
    fs::path usb = dir / "devices/pci0000:00/0000:00:14.0/usb1/1-2";
    fs::path port = usb / "1-2:1.0/tty/ttyACM0";
    std::error_code error;
    fs::create_directories(port, error);
    fs::create_directories(dir / "dev/char", error);
    std::ofstream(usb / "idVendor") << "0fce\n";
    std::string number =
        std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
    fs::create_directory_symlink(port, dir / "dev/char" / number, error);
    return error ? "" : fs::canonical(usb, error).string();
}
