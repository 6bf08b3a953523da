// platform/winmod.cpp — loading the window module (platform/winmod.h).
#include "platform/winmod.h"

#include <dlfcn.h>

#include <cstring>

namespace {

struct Loaded {
    std::string path;
    const PF_WindowModule* table = nullptr;
};

Loaded& LOADED() {
    static Loaded loaded;
    return loaded;
}

}  // namespace

const PF_WindowModule* PF_winmod_Load(const std::string& path, std::string& why) {
    Loaded& loaded = LOADED();
    if (loaded.table && loaded.path == path) return loaded.table;
    if (path.empty() || path.front() != '/') {
        // Never through the loader's own search path.
        why = "no absolute path";
        return nullptr;
    }
    ::dlerror();
    // Bound at once, so a missing name is reported here and not at the first
    // call into the module. The module is never unloaded: its layer and the
    // hooks it installs live until the program ends.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* e = ::dlerror();
        why = e ? e : "the loader gives no reason";
        return nullptr;
    }
    void* symbol = ::dlsym(module, kPfWindowModuleEntry);
    if (!symbol) {
        why = std::string("it has no entry point ") + kPfWindowModuleEntry;
        return nullptr;
    }
    const PF_WindowModule* (*entry)() = nullptr;
    static_assert(sizeof entry == sizeof symbol);
    std::memcpy(&entry, &symbol, sizeof entry);
    const PF_WindowModule* table = entry();
    if (!table || table->version != kPfWindowModuleVersion || !table->open || !table->setMenuSource ||
        !table->attachScriptFile || !table->attachScript || !table->setScriptDiagnostics) {
        why = "it is a window module of another version";
        return nullptr;
    }
    loaded.path = path;
    loaded.table = table;
    return table;
}
