// Runs zorvak-cli as the user does, against a simulated phone, and keeps what it said.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct CliRun {
    int status = -1;  // the exit status, -1 when it did not exit normally
    std::string out, err;
};

// Runs "zorvak-cli --port PORT ARGUMENTS" in folder workDir (created when missing).
CliRun RunCli(const std::string& port, const std::string& arguments,
              const std::filesystem::path& workDir);

// Runs a shell command line in workDir (created when missing), with $CLI set to the program
// under test: for environment variables, pipes and redirections.
CliRun RunShell(const std::string& commandLine, const std::filesystem::path& workDir);

// Runs zorvak-cli (no shell) in workDir with stderr on a fresh pseudo-terminal, as a person at
// a terminal sees it; err holds everything the terminal received, out what went to stdout.
CliRun RunCliOnTerminal(const std::vector<std::string>& arguments,
                        const std::filesystem::path& workDir);

// zorvak-cli running in the background, for the tests that signal it while it works. stdin is
// empty; stdout and stderr are kept outside workDir, which holds only what the program writes.
class CliChild {
  public:
    // Starts "zorvak-cli ARGUMENTS..." in workDir (created when missing).
    CliChild(const std::vector<std::string>& arguments, const std::filesystem::path& workDir);
    // Kills and waits for a child not waited for.
    ~CliChild();
    CliChild(const CliChild&) = delete;
    CliChild& operator=(const CliChild&) = delete;

    void Signal(int signal);
    // Waits for the exit; status is -1 when a signal ended the program.
    CliRun Wait();

  private:
    int pid_ = -1;
    std::filesystem::path out_, err_;
};

// Adds the serial device name (kernel number "major:minor") to the fake system under root, as
// ZORVAK_SYSTEM_ROOT reads it: its /sys entry, and its /dev node as a link to target.
void AddFakeSerialDevice(const std::filesystem::path& root, const std::string& name,
                         const std::string& number, const std::string& target);

// The file's bytes, or "<missing>".
std::string ReadFileBytes(const std::filesystem::path& path);

// Writes bytes to path, making its folders first.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Every regular file under root by relative path, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root);

// The folders of a simulated phone with nothing on it, under root.
void MakeEmptyPhone(const std::filesystem::path& root);
