#include "platform/named_mutex.h"

#include <map>
#include <memory>
#include <string>

namespace platform {
namespace {

// Guards the registry only; a mutex, once created, lives until the process ends.
std::mutex registryGuard;

std::map<std::string, std::unique_ptr<NamedMutex>>& Registry() {
    static auto* registry = new std::map<std::string, std::unique_ptr<NamedMutex>>();
    return *registry;
}

}  // namespace

NamedMutex* CreateNamedMutex(const char* name) {
    std::lock_guard<std::mutex> guard(registryGuard);
    auto& slot = Registry()[name];
    if (!slot) slot = std::make_unique<NamedMutex>();
    return slot.get();
}

NamedMutex* OpenNamedMutex(const char* name) {
    std::lock_guard<std::mutex> guard(registryGuard);
    auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : found->second.get();
}

}  // namespace platform
