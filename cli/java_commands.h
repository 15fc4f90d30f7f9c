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
    // How reading the descriptor ended: Ok when name came from it. A descriptor not asked
    // for because the phone had stopped answering carries the result that stopped it.
    LinkResult read = LinkResult::Ok;
    bool asked = true;
};

// The applications whose descriptors the Java folder's names hold, in the listing's order,
// named from their descriptors (an unreadable one under its own name, as the window shows it);
// every one of them is returned. One descriptor left unanswered does not end the reading: the
// link waits out a late reply before its next request, so the next descriptor gets its own
// answer. Two in a row do: the phone is taken for gone and the rest are not asked.
std::vector<JavaApp> InstalledApps(Session& session, const std::vector<std::string>& javaNames);

// The slots whose names were not read and why ("Java slots 01, 03: the phone did not answer
// in time"), or "" when every name was.
std::string UnreadNames(const std::vector<JavaApp>& apps);

}  // namespace cli
