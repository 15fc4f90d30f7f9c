// The Java application slots as zorvak-cli sees them, on the slot scheme of phone/java_slots.h
// (shared with the window's Java view), over the session's link. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "cli/session.h"

namespace cli {

struct JavaApp {
    int slot = -1;
    std::string descriptor;  // "NN.jad"
    std::string name;        // from the descriptor, or the descriptor's own name
};

// The applications whose descriptors the Java folder's names hold, in the listing's order,
// named from their descriptors (an unreadable one under its own name, as the window shows it).
std::vector<JavaApp> InstalledApps(Session& session, const std::vector<std::string>& javaNames);

}  // namespace cli
