// Runs zorvak-cli as the user does, against a simulated phone, and keeps what it said.
#pragma once

#include <filesystem>
#include <string>

struct CliRun {
    int status = -1;  // the exit status, -1 when it did not exit normally
    std::string out, err;
};

// Runs "zorvak-cli --port PORT ARGUMENTS" in folder workDir (created when missing).
CliRun RunCli(const std::string& port, const std::string& arguments,
              const std::filesystem::path& workDir);

// The file's bytes, or "<missing>".
std::string ReadFileBytes(const std::filesystem::path& path);
