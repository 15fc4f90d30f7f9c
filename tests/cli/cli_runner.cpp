/*
 * Runs the zorvak-cli binary named by ZORVAK_CLI in three ways and prepares the files around it.
 * RunShell wraps a command line in the shell with $CLI set, sends stdout and stderr to hidden
 * files in workDir, then reads and removes them; RunCli builds on it. CliChild forks and execs the
 * program directly and keeps its outputs in its own temporary folder until Wait reads them.
 * RunCliOnTerminal does the same with stderr on a fresh pseudo-terminal, read through the master
 * end. The other functions write, read and list files and lay out the fake system and phone
 * folders.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// Opened in binary mode so the bytes come back unchanged; "<missing>" lets a missing file differ
// from an empty one.
std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

CliRun RunShell(const std::string& commandLine, const fs::path& workDir) {
    fs::create_directories(workDir);
    fs::path out = workDir / ".cli-out", err = workDir / ".cli-err";
    // The braces make both redirections cover the whole command line, including any variable
    // assignments before "$CLI". workDir goes in single quotes, so it must hold none. std::system
    // returns a wait status, which ExitStatus decodes.
    std::string command = "cd '" + workDir.string() + "' && CLI='" + ZORVAK_CLI + "' && { " +
                          commandLine + " ; } >'" + out.string() + "' 2>'" + err.string() + "'";
    CliRun run{ExitStatus(std::system(command.c_str())), ReadFileBytes(out), ReadFileBytes(err)};
    // Removed so that afterwards workDir holds only what the program wrote, which the tests that
    // expect it empty rely on.
    fs::remove(out);
    fs::remove(err);
    return run;
}

CliRun RunCli(const std::string& port, const std::string& arguments, const fs::path& workDir) {
    // The port goes in unquoted, so it must hold no spaces or shell characters.
    return RunShell("\"$CLI\" --port " + port + " " + arguments, workDir);
}

CliChild::CliChild(const std::vector<std::string>& arguments, const fs::path& workDir) {
    fs::create_directories(workDir);
    // The outputs go to a fresh mkdtemp folder outside workDir. If that folder cannot be made,
    // pid_ stays -1, so Wait returns status -1 and the destructor removes nothing.
    std::string outputs = (fs::temp_directory_path() / "zorvak-cli-child-XXXXXX").string();
    if (!mkdtemp(outputs.data())) return;
    out_ = fs::path(outputs) / "out";
    err_ = fs::path(outputs) / "err";
    std::vector<std::string> words = {ZORVAK_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into words and is built before the fork, so the child only opens, duplicates and
    // execs.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        int nothing = open("/dev/null", O_RDONLY);
        int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Any failure in the child, including a failed execv below, ends it with status 127.
        if (nothing < 0 || out < 0 || err < 0 || chdir(workDir.c_str()) != 0) _exit(127);
        dup2(nothing, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

CliChild::~CliChild() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
    std::error_code ignored;
    if (!out_.empty()) fs::remove_all(out_.parent_path(), ignored);
}

void CliChild::Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

CliRun CliChild::Wait() {
    CliRun run;
    if (pid_ <= 0) return run;
    int status = 0;
    // Retried when a signal interrupts the wait. pid_ is then cleared so that a second Wait, or
    // the destructor, does not wait again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    run.status = ExitStatus(status);
    run.out = ReadFileBytes(out_);
    run.err = ReadFileBytes(err_);
    return run;
}

void AddFakeSerialDevice(const fs::path& root, const std::string& name, const std::string& number,
                         const std::string& target) {
    fs::create_directories(root / "sys/class/tty" / name);
    std::ofstream(root / "sys/class/tty" / name / "dev") << number << "\n";
    fs::create_directories(root / "dev");
    fs::create_symlink(target, root / "dev" / name);
}

CliRun RunCliOnTerminal(const std::vector<std::string>& arguments, const fs::path& workDir) {
    fs::create_directories(workDir);
    fs::path out = workDir / ".cli-out";
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
    // Opened before the fork, so the terminal has an open end from the start: a read of the
    // master before the child opened it would end at once.
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return {};
    std::vector<std::string> words = {ZORVAK_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int nothing = open("/dev/null", O_RDONLY);
        if (file < 0 || nothing < 0 || chdir(workDir.c_str()) != 0) _exit(127);
        dup2(nothing, 0);
        dup2(file, 1);
        // stderr is the terminal, so the program sees a terminal there, although O_NOCTTY keeps it
        // from becoming the controlling terminal.
        dup2(slave, 2);
        close(master);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's slave end closed, the read loop ends once the child has closed every end
    // it held.
    close(slave);
    CliRun run;
    char buffer[4096];
    // Reads to the end before waitpid, so a child that writes more than the terminal buffers is
    // never left blocked.
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            run.err.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO: the program closed the terminal's last end
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    run.status = ExitStatus(status);
    run.out = ReadFileBytes(out);
    fs::remove(out);
    return run;
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            // Keys are paths relative to root, and the map's ordering lets two listings be
            // compared as wholes.
            files[std::filesystem::relative(entry.path(), root).string()] =
                ReadFileBytes(entry.path());
        }
    }
    return files;
}

void MakeEmptyPhone(const std::filesystem::path& root) {
    for (const char* folder : {"Audios", "Images/Thumbnails", "Videos/Thumbnails", "Java",
                               "MessageTone", "CamTone", "FlipTone", "Midis"}) {
        std::filesystem::create_directories(root / folder);
    }
}
