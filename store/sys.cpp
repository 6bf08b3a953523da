// store/sys.cpp — printing a number to the program's output and loading a function library by
// name.
#include "store/sys.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "defaults/install.h"
#include "defaults/status.h"

LibraryCallState LIBCALL;

void MS_sys_PrintNumber(std::int32_t n) { kvdtrdv_log_printf(stdout, "%11d\n", static_cast<int>(n)); }

std::string MS_sys_LibraryDirectory() {
    std::string dir = kvdtrdv_install_program_dir();
    if (dir.empty()) return {};
    return (std::filesystem::path(dir).parent_path() / "lib" / "kvdraft").lexically_normal().string();
}

std::string MS_sys_LibraryPath(const char* name) {
    // The name is typed by the operator: it may only pick a library of the
    // installation, never reach a file elsewhere or go through the loader's
    // own search path.
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, ".."))
        return {};
    std::string dir = MS_sys_LibraryDirectory();
    if (dir.empty()) return {};
    std::string file = name;
    if (file.size() < 3 || file.compare(file.size() - 3, 3, ".so") != 0) file += ".so";
    return dir + "/" + file;
}

std::int16_t MS_sys_LoadEntryPoints(const char* name) {
    std::string path = MS_sys_LibraryPath(name);
    if (path.empty()) {
        kvdtrdv_status_printf("library name refused: %s\n", name ? name : "(none)");
        return -2;
    }
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        kvdtrdv_status_printf("library %s cannot be loaded: %s\n", path.c_str(), why ? why : "");
        return -2;
    }
    std::int16_t result = -2;
    for (const char* entryName : kLibraryEntryNames) {
        void* symbol = ::dlsym(module, entryName);
        if (!symbol) continue;
        LibraryEntry entry;
        static_assert(sizeof entry == sizeof symbol);
        std::memcpy(&entry, &symbol, sizeof entry);
        std::string copy = name;
        LibraryCallRecord record{copy.c_str(), 0, nullptr, nullptr};
        LIBCALL.inLibrary = 1;
        entry(&record);
        LIBCALL.inLibrary = 0;
        result = 0;
        break;
    }
    ::dlclose(module);
    return result;
}
