// Runs zorvak-phonesim as a child process for the end-to-end tests: starts it with options,
// reads the terminal's path from its first line of output, reads back its request log, and
// stops it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class SimProcess {
  public:
    SimProcess() = default;
    ~SimProcess() { Stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator with args plus "--log <a fresh file>". False when it did not
    // start or printed no path within 20 s.
    bool Start(const std::vector<std::string>& args = {});
    // SIGTERM, then waits for the exit. Returns the exit status (-1 when not running).
    int Stop();
    // Waits up to 20 s for the simulator to end by itself; its exit status, or -1 when it
    // did not end (it is then stopped).
    int WaitForExit();

    const std::string& path() const { return path_; }
    const std::filesystem::path& logPath() const { return log_; }

    // The requests logged so far, as hex lines, without the simulator's complaints.
    std::vector<std::string> Requests() const;
    // The simulator's complaints about requests that broke the protocol.
    std::vector<std::string> Complaints() const;
    // Waits up to 20 s until the log holds count request lines equal to hex; false if it
    // never did.
    bool WaitForRequest(const std::string& hex, int count = 1) const;
    // Waits up to 20 s until the log holds at least count requests; false if it never did.
    bool WaitForRequests(size_t count) const;

  private:
    std::vector<std::string> LogLines() const;

    pid_t pid_ = -1;
    std::string path_;
    std::filesystem::path dir_;
    std::filesystem::path log_;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Hex of the bytes of text, its terminating zero included when withZero.
std::string HexOf(const std::string& text, bool withZero);
