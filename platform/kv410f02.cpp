// platform/kv410f02.cpp — block files, the control-file path, overlays and
// drawing lists.
#include "platform/kv410f02.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/kv410u02.h"
#include "platform/path.h"

namespace {

struct F02 {
    std::vector<int> blocks;
    int failWriteIn = 0, failWriteCode = 0, failCloseCode = 0;
    std::map<int, std::FILE*> open;
    int next = 1;
    std::map<int, std::vector<KvOverlayRecord>> overlays;
    std::map<std::string, std::vector<std::pair<int, std::string>>> patterns;
    std::vector<std::string> listed;
};

F02& f02() {
    static F02* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "KV410F02_Instance");
        Instance fn = &KV410F02_Instance;
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<F02*>(fn());
    }();
    return *s;
}

std::string blockDir() {
    const char* d = std::getenv("KV410F02_BLOCKDIR");
    if (!d || !*d) return "";
    std::string n;
    if (PF_path_ToNative(d, n) != 0) return "";
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return n;
}

}  // namespace

void* KV410F02_Instance(void) {
    static F02 s;
    return &s;
}

void KV_f02_Reset() {
    F02& s = f02();
    for (auto& [h, f] : s.open) std::fclose(f);
    s = F02{};
}
const std::vector<int>& KV_f02_Blocks() { return f02().blocks; }
void KV_f02_FailWrite(int n, int code) {
    f02().failWriteIn = n;
    f02().failWriteCode = code;
}
void KV_f02_FailClose(int code) { f02().failCloseCode = code; }
void KV_f02_SetOverlays(int model, const std::vector<KvOverlayRecord>& o) { f02().overlays[model] = o; }
void KV_f02_SetPattern(char drive, const std::string& group, const std::vector<std::pair<int, std::string>>& fields) {
    f02().patterns[std::string(1, drive) + group] = fields;
}
void KV_f02_AddListed(const std::string& d) { f02().listed.push_back(d); }

int C_fkpl1_utl_chkvol(const char* name) {
    const std::string dir = blockDir();
    std::string n;
    if (dir.empty() || !name || PF_path_ToNative(name, n) != 0) return 0;
    return n.size() > dir.size() && n.compare(0, dir.size(), dir) == 0 && n[dir.size()] == '/' ? 1 : 0;
}

int C_fkpl1_utl_open(const char* name, int, std::int32_t* handle, std::int32_t* volume) {
    std::string n;
    if (!name || PF_path_ToNative(name, n) != 0) return 3;
    std::FILE* f = std::fopen(n.c_str(), "wb");
    if (!f) return 5;
    F02& s = f02();
    const int h = s.next++;
    s.open[h] = f;
    if (handle) *handle = h;
    if (volume && *volume == 0) *volume = 1;
    return 0;
}

int C_fkpl1_utl_write(std::int32_t handle, const void* bytes, int length, std::int32_t* status, std::int32_t) {
    F02& s = f02();
    auto it = s.open.find(handle);
    if (it == s.open.end()) return 6;
    if (s.failWriteIn > 0 && --s.failWriteIn == 0) {
        if (status) *status = s.failWriteCode;
        return s.failWriteCode;
    }
    if (length < 0 || std::fwrite(bytes, 1, static_cast<std::size_t>(length), it->second) != static_cast<std::size_t>(length))
        return 28;
    s.blocks.push_back(length);
    if (status) *status = 0;
    return 0;
}

int C_fkpl1_utl_close(std::int32_t handle, std::int32_t) {
    F02& s = f02();
    auto it = s.open.find(handle);
    if (it == s.open.end()) return 6;
    const int r = std::fclose(it->second);
    s.open.erase(it);
    if (s.failCloseCode) return s.failCloseCode;
    return r == 0 ? 0 : 28;
}

int C_fkpl1_utl_delete(const char* name) {
    std::string n;
    if (!name || PF_path_ToNative(name, n) != 0) return 3;
    return std::remove(n.c_str()) == 0 ? 0 : 3;
}

void C_fkpl1_ctlpath(char* path) {
    const char* c = std::getenv("KV410F02_CTLFILE");
    std::snprintf(path, 260, "%s", c && *c ? c : "kvplot.ctl");
}

void C_ovut2_ovchng(void) {}
void C_ovut2_ovactmno(void) {}

int C_meqry_getovly(int max, std::int32_t* count, KvOverlayRecord* records) {
    const int model = KV_u02_Blocks().MD.activeModel;
    const auto& all = f02().overlays;
    auto it = all.find(model);
    int n = 0;
    if (it != all.end())
        for (const KvOverlayRecord& r : it->second) {
            if (n >= max) break;
            records[n++] = r;
        }
    if (count) *count = n;
    return 0;
}

int C_flut_ptnflds(int drive, const char* group, std::int32_t lengths[8], char names[16]) {
    const auto& all = f02().patterns;
    auto it = all.find(std::string(1, static_cast<char>(drive)) + (group ? group : ""));
    if (it == all.end()) return 1;
    for (int i = 0; i < 8; ++i) lengths[i] = 0;
    std::memset(names, ' ', 16);
    int i = 0;
    for (const auto& [len, name] : it->second) {
        if (i >= 8) break;
        lengths[i] = len;
        for (std::size_t k = 0; k < 2 && k < name.size(); ++k) names[2 * i + static_cast<int>(k)] = name[k];
        ++i;
    }
    return 0;
}

int C_drm_dcgethv(int, int, std::int32_t* handle, std::int32_t* record) {
    if (handle) *handle = 1;
    if (record) *record = 0;
    return 0;
}

int C_dwg_srtmod(std::int32_t, const char*, const char*) { return 0; }

int C_dwg_list2(std::int32_t, const char key[20], int, int, char out[20]) {
    for (const std::string& d : f02().listed) {
        bool match = d.size() >= 20;
        for (int i = 0; match && i < 20; ++i) match = key[i] == ',' || key[i] == d[static_cast<std::size_t>(i)];
        if (match) {
            std::memcpy(out, d.data(), 20);
            return 0;
        }
    }
    return 100;
}
