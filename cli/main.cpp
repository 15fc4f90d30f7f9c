// zorvak-cli: the phone's file service from the command line. Every command opens the port,
// runs the whole handshake, does its work and disconnects before it exits.
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/ports.h"
#include "cli/session.h"

namespace {

using Runner = int (*)(cli::Session&);

const std::map<std::string, Runner>& Runners() {
    static const std::map<std::string, Runner> runners = {
        {"info", cli::RunInfo},
        {"ls", cli::RunList},
        {"get", cli::RunGet},
        {"put", cli::RunPut},
        {"rm", cli::RunRemove},
        {"pull", cli::RunPull},
        {"backup", cli::RunBackup},
        {"restore", cli::RunRestore},
        {"java-ls", cli::RunJavaList},
        {"java-install", cli::RunJavaInstall},
        {"java-rm", cli::RunJavaRemove},
    };
    return runners;
}

int RunCommand(const cli::Invocation& call, cli::Session& session) {
    try {
        return Runners().at(call.command)(session);
    } catch (const std::exception& error) {
        return cli::Fail(error.what());
    }
}

int Run(const cli::Invocation& call) {
    if (call.command == "ports") return cli::RunPorts(call);
    cli::CatchInterrupts();
    cli::Session session(call);
    int connected = session.Connect();
    if (cli::Interrupted()) return cli::InterruptedExitStatus();
    if (connected != cli::kExitOk) return connected;
    // The session's link sends the closing packet when it goes, whatever happened here.
    int status = RunCommand(call, session);
    return cli::Interrupted() ? cli::InterruptedExitStatus() : status;
}

}  // namespace

int main(int argc, char** argv) {
    cli::Invocation call;
    if (std::optional<int> done = cli::ParseCommandLine(argc, argv, &call)) return *done;
    if (int usage = cli::CheckArguments(call); usage != cli::kExitOk) return usage;
    try {
        return Run(call);
    } catch (const std::exception& error) {
        return cli::Fail(error.what());
    }
}
