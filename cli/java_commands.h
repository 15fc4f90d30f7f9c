// zorvak-cli's Java application commands: java-ls, java-install and java-rm, on the same slot
// scheme as the window's Java view.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs one Java command on a connected phone. args[0] is the command's name ("java-ls",
// "java-install" or "java-rm"), the rest its arguments. Returns the exit code: 0 done, 1 the
// phone refused or the transfer failed (one line on stderr says what), 2 usage. Runs on the
// caller's thread; connecting and disconnecting are the caller's.
int RunJavaCommand(const std::vector<std::string>& args);

}  // namespace cli
