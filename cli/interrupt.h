// Ctrl-C (SIGINT) and SIGTERM end zorvak-cli where the phone stays in step: the handler only
// notes the signal, the link asks for it between packets and ends the transfer there, and the
// program then disconnects (closing packet) and exits 128 + the signal's number. A second
// signal while ending exits at once, without the closing packet.
#pragma once

namespace cli {

// Installs the handler for SIGINT and SIGTERM.
void CatchInterrupts();

// True once SIGINT or SIGTERM arrived. Any thread.
bool Interrupted();

// The exit status for the signal that arrived: 130 for SIGINT, 143 for SIGTERM.
int InterruptedExitStatus();

}  // namespace cli
