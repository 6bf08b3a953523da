// platform/kv410lib.cpp — the least of the fonts, overlays, parts and debug
// libraries.
#include "platform/kv410lib.h"

#include "platform/kv410c04.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The line store is looked up once, on first use: dlsym searches the process's global symbols for
// KVBASDBG_Instance, so a library's copy ends up on the store the program exports, and the copy
// linked here serves when nothing is found. The cast is unchecked, so whichever function answers
// must return a std::vector<std::string>*.
std::vector<std::string>& lines() {
    static std::vector<std::string>* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "KVBASDBG_Instance");
        Instance fn = &KVBASDBG_Instance;
        // dlsym gives an object pointer; copying its bytes avoids a direct cast to a function
        // pointer.
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<std::vector<std::string>*>(fn());
    }();
    return *s;
}

// Unlike the debug lines, these answers are not looked up through dlsym: each linked copy of this
// code holds its own.
KvPartsAnswers& parts() {
    static KvPartsAnswers a;
    return a;
}

}  // namespace

void KV_lib_SetParts(const KvPartsAnswers& answers) { parts() = answers; }
void KV_lib_ResetParts() { parts() = KvPartsAnswers{}; }

void* KVBASDBG_Instance(void) {
    static std::vector<std::string> s;
    return &s;
}

const std::vector<std::string>& DLM_debug_Lines() { return lines(); }
void DLM_debug_Clear() { lines().clear(); }

// Text beyond 1023 characters is cut by vsnprintf. Level 2 with "n=%d" and 5 is kept as "2 n=5".
void DLM_debug_printf(int level, const char* format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    lines().push_back(std::to_string(level) + " " + buf);
}

const void* NLS_strk_GetFontPointer(void) { return KV_c04_FontRecord(); }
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
int C_parts_gethdnum(const std::int32_t*) { return parts().headerCount; }
int C_parts_adsublen(const std::int32_t*, int, int) { return static_cast<int>(parts().headerList.size()); }
// Copies the smaller of n and the list's size and answers 0 either way, so the caller learns the
// length from C_parts_adsublen.
int C_parts_gethdinf(const std::int32_t*, std::int32_t* out, int n) {
    const auto& l = parts().headerList;
    const int k = std::min(n, static_cast<int>(l.size()));
    for (int i = 0; i < k; ++i) out[i] = l[static_cast<std::size_t>(i)];
    return 0;
}
int C_parts_gethdsty(int) { return parts().modelStyle; }
int C_parts_gethdls(const std::int32_t*, int) { return parts().headerStyle; }
int C_parts_gtcontsh(void) { return 0; }
int C_parts_gtrefidx(const std::int32_t*, KvRefIndex* out) {
    if (!parts().hasRefIndex) return 1;
    *out = parts().refIndex;
    return 0;
}
int C_parts_gtlibnam(const std::int32_t*, char name[8]) {
    if (!parts().hasLibraryName) return 1;
    std::memcpy(name, parts().libraryName, 8);
    return 0;
}
// The text gets no closing zero; length alone bounds it, clipped to the 1024 bytes of the field.
int C_parts_gtpartid(int, const std::int32_t*, KvPartId* id) {
    if (!parts().hasPartId) return 1;
    const std::string& s = parts().partId;
    id->length = static_cast<std::int32_t>(std::min(s.size(), sizeof id->text));
    std::memcpy(id->text, s.data(), static_cast<std::size_t>(id->length));
    return 0;
}
int C_parts_flatid(int, const KvPartId* id, char* out, int capacity, std::int32_t* length) {
    if (!id || id->length <= 0) {
        *length = 0;
        return 1;
    }
    const int n = std::min<int>(id->length, static_cast<int>(sizeof id->text));
    // A negative capacity becomes 0 before the cast to size_t. With length 20 and capacity 8, 8
    // bytes are written and *length is 20.
    std::memcpy(out, id->text, static_cast<std::size_t>(std::max(0, std::min(n, capacity))));
    *length = n;
    return 0;
}

int C_parts_gtpckelm(void) { return 0; }
