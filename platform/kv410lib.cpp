// platform/kv410lib.cpp — the least of the fonts, overlays, parts and debug
// libraries.
#include "platform/kv410lib.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::vector<std::string>& lines() {
    static std::vector<std::string>* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "KVBASDBG_Instance");
        Instance fn = &KVBASDBG_Instance;
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<std::vector<std::string>*>(fn());
    }();
    return *s;
}

const char kFont[] = "stroke font";

}  // namespace

void* KVBASDBG_Instance(void) {
    static std::vector<std::string> s;
    return &s;
}

const std::vector<std::string>& DLM_debug_Lines() { return lines(); }
void DLM_debug_Clear() { lines().clear(); }

void DLM_debug_printf(int level, const char* format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    lines().push_back(std::to_string(level) + " " + buf);
}

const void* NLS_strk_GetFontPointer(void) { return kFont; }
int NLS_code_aspstxdm(int) { return 0; }
void NLS_strk_setcode(int, int) {}
void NLS_strk_setdflt(void) {}
int NLS_geotl_gtolchk2(const std::int16_t*) { return 0; }
int C_ovut2_getact(void) { return 0; }
int C_parts_ckpartmd(int, int) { return 0; }
int C_parts_cntptr(int, std::int32_t* contour) {
    if (contour) contour[0] = contour[1] = 0;
    return 0;
}
int C_parts_gtelctsh(void) { return 0; }
void C_parts_shocntal(void) {}
int C_parts_gethdnum(const std::int32_t*) { return 0; }
int C_parts_adsublen(const std::int32_t*, int, int) { return 0; }
int C_parts_gethdinf(const std::int32_t*, std::int32_t*, int) { return 0; }
int C_parts_gethdsty(int) { return 0; }
int C_parts_gethdls(const std::int32_t*, int) { return 0; }
int C_parts_gtcontsh(void) { return 0; }
