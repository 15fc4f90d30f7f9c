/*
 * Runs the simulator as a child process through posix_spawn, with its standard output on a pipe so
 * that Start can take the terminal's path from the first line it prints, and with a fresh
 * temporary folder holding its request log. Stop and WaitForExit reap the child and remove that
 * folder, log included. Requests, Complaints and the two waits reread the whole log on every call,
 * sorting lines that start with '#' apart from the rest. TempDir and HexOf are small helpers for
 * the tests.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

// Passed to posix_spawn so the simulator inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Bounds ReadLine, WaitForExit and both request waits.
constexpr auto kPatience = std::chrono::seconds(20);

// Reads one byte at a time, so nothing past the newline is taken from the pipe. It returns "" on
// timeout, end of file, a read error or an empty line alike.
std::string ReadLine(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        // A 100 ms poll keeps the deadline checked even while the child prints nothing; timeouts
        // and poll errors just loop.
        if (poll(&entry, 1, 100) <= 0) continue;
        char c;
        // A read of 0 means every write end is closed, as when the child has exited without a
        // newline.
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line.push_back(c);
    }
    return "";
}

}  // namespace

TempDir::TempDir() {
    // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty and the destructor
    // removes nothing.
    std::string pattern = (fs::temp_directory_path() / "zorvak-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

// Two lowercase digits per byte, high nibble first: "A" (0x41) gives "41", or "4100" with
// withZero.
std::string HexOf(const std::string& text, bool withZero) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Read as unsigned char, so a byte such as 0xFC shifts to 15 and not to a negative index.
    for (unsigned char c : text) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    if (withZero) hex += "00";
    return hex;
}

bool SimProcess::Start(const std::vector<std::string>& args) {
    std::string pattern = (fs::temp_directory_path() / "zorvak-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    dir_ = pattern;
    log_ = dir_ / "requests.log";

    std::vector<std::string> words{ZORVAK_PHONESIM, "--log", log_.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2];
    // Both ends close on exec, but the dup2 onto descriptor 1 gives the child a copy without the
    // flag, so only its standard output stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, ReadLine sees end of file as soon as the child exits,
    // not after 20 s.
    close(out[1]);
    if (spawned != 0) {
        pid_ = -1;
        close(out[0]);
        return false;
    }
    path_ = ReadLine(out[0]);
    close(out[0]);
    return !path_.empty();
}

int SimProcess::Stop() {
    int result = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // A simulator that does not end within five seconds is killed: a test never hangs on it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        pid_t ended = 0;
        while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended == 0) {
            kill(pid_, SIGKILL);
            ended = waitpid(pid_, &status, 0);
        }
        // Only a normal exit gives a status; a child ended by SIGTERM or SIGKILL gives -1.
        if (ended == pid_ && WIFEXITED(status)) result = WEXITSTATUS(status);
        pid_ = -1;
    }
    std::error_code ignored;
    // Runs even when no child is running, so reads of the log after Stop find no file.
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
    dir_.clear();
    return result;
}

int SimProcess::WaitForExit() {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // pid_ is cleared first, so Stop sends no signal to the reaped process and only
            // removes the folder.
            Stop();
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    return -1;
}

// A missing or unreadable log gives an empty list.
std::vector<std::string> SimProcess::LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> SimProcess::Requests() const {
    std::vector<std::string> requests;
    for (auto& line : LogLines()) {
        if (!line.empty() && line[0] != '#') requests.push_back(line);
    }
    return requests;
}

std::vector<std::string> SimProcess::Complaints() const {
    std::vector<std::string> complaints;
    for (auto& line : LogLines()) {
        if (!line.empty() && line[0] == '#') complaints.push_back(line);
    }
    return complaints;
}

bool SimProcess::WaitForRequests(size_t count) const {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Requests().size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool SimProcess::WaitForRequest(const std::string& hex, int count) const {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        auto requests = Requests();
        // Counts whole lines equal to hex, so a request that merely contains it does not count.
        if (std::count(requests.begin(), requests.end(), hex) >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
