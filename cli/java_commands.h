// The Java application slots as zorvak-cli sees them, on the slot scheme of phone/java_slots.h
// (shared with the window's Java view), over the session's link. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "cli/session.h"
#include "phone/java_slots.h"

namespace cli {

using JavaApp = InstalledJavaApp;

// The applications the Java folder's names hold, read over the session's link
// (ReadInstalledJavaApps).
std::vector<JavaApp> InstalledApps(Session& session, const std::vector<std::string>& javaNames);

// The slots whose names were not read and why ("Java slots 01, 03: the phone did not answer
// in time"), or "" when every name was.
std::string UnreadNames(const std::vector<JavaApp>& apps);

}  // namespace cli
