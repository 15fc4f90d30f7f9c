// zorvak-cli's commands on a connected phone. Each returns the process exit code: 0 success,
// 1 the operation failed or the phone refused it (one line on stderr says what), 2 usage.
#pragma once

#include <string>
#include <vector>

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoConnection = 3;

using Args = std::vector<std::string>;  // the command's own arguments, after its name

int RunInfo(const Args& args);
int RunList(const Args& args);
int RunGet(const Args& args);
int RunPut(const Args& args);
int RunRemove(const Args& args);

// The last path component of a name from the phone, made safe as a local file name: no
// separators, never "." or "..", never empty.
std::string SafeLocalName(const std::string& phoneName);

}  // namespace cli
