#include "cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CliRun RunCli(const std::string& port, const std::string& arguments, const fs::path& workDir) {
    fs::create_directories(workDir);
    fs::path out = workDir / ".cli-out", err = workDir / ".cli-err";
    std::string command = "cd '" + workDir.string() + "' && " + ZORVAK_CLI + " --port " + port +
                          " " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out),
               ReadFileBytes(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}
