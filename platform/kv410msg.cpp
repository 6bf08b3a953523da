// platform/kv410msg.cpp — plot messages.
#include "platform/kv410msg.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// Resolved once, on first use: an exported KV410MSG_Instance found by dlsym wins over the local
// one, so all callers in the process add to one list, in call order.
std::vector<std::string>& lines() {
    static std::vector<std::string>* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "KV410MSG_Instance");
        Instance fn = &KV410MSG_Instance;
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<std::vector<std::string>*>(fn());
    }();
    return *s;
}

}  // namespace

void* KV410MSG_Instance(void) {
    static std::vector<std::string> s;
    return &s;
}

void KV_msg_Reset() { lines().clear(); }
const std::vector<std::string>& KV_msg_Lines() { return lines(); }

// At most 100 characters are read, so longer text is cut; a null text leaves "set 50 " with its
// trailing space.
void DLM_msg_pcmsgc(int field, int, const char* text) {
    lines().push_back("set " + std::to_string(field) + " " + (text ? std::string(text, strnlen(text, 100)) : std::string()));
}
void DLM_msg_mmdisp(void) { lines().push_back("show"); }
void DLM_msg_clrfld(int field) { lines().push_back("clear " + std::to_string(field)); }
