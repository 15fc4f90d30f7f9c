// zorvak-cli's commands on a connected phone. Each returns the process exit code: 0 success,
// 1 something failed (one line on stderr for each failure; a batch does the rest first),
// 2 usage. Run on the main thread; connecting is the caller's, disconnecting the session's.
#pragma once

#include "cli/session.h"

namespace cli {

int RunInfo(Session& session);
int RunList(Session& session);
int RunGet(Session& session);
int RunPut(Session& session);
int RunRemove(Session& session);
int RunPull(Session& session);
int RunBackup(Session& session);
int RunRestore(Session& session);
int RunJavaList(Session& session);
int RunJavaInstall(Session& session);
int RunJavaRemove(Session& session);

// Checks the arguments that can be judged before the phone is touched; returns kExitOk or,
// after one line on stderr, kExitUsage.
int CheckArguments(const Invocation& call);

}  // namespace cli
