// platform/kv410drm.cpp — the drawing manager of the outside store.
#include "platform/kv410drm.h"

#include <dlfcn.h>

#include <cstring>
#include <map>

#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

struct Drm {
    std::map<std::string, KvDrawing> drawings;
    std::vector<std::string> calls;
    int symbolMode = 0;
};

Drm& drm() {
    static Drm* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "KV410DRM_Instance");
        Instance fn = &KV410DRM_Instance;
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<Drm*>(fn());
    }();
    return *s;
}

std::string pad(const char* id) {
    std::string s(id ? id : "", 0, 20);
    if (id) s.assign(id, strnlen(id, 20));
    s.resize(20, ' ');
    return s;
}

KvDrawing* byModel(int model) {
    for (auto& [id, d] : drm().drawings)
        if (d.model == model) return &d;
    return nullptr;
}

}  // namespace

void* KV410DRM_Instance(void) {
    static Drm s;
    return &s;
}

void KV_drm_Reset() { drm() = Drm{}; }
void KV_drm_Register(const KvDrawing& d) {
    KvDrawing c = d;
    c.id = pad(d.id.c_str());
    drm().drawings[c.id] = c;
}
KvDrawing* KV_drm_Find(const std::string& id) {
    auto& all = drm().drawings;
    auto it = all.find(pad(id.c_str()));
    return it == all.end() ? nullptr : &it->second;
}
const std::vector<std::string>& KV_drm_Calls() { return drm().calls; }
void KV_drm_SetSymbolMode(int mode) { drm().symbolMode = mode; }

int C_dwgut_dwgcall(int, int, const char*, const char*, const char* id, int, int (*callback)(void),
                    std::int32_t* model, std::int32_t* word) {
    const std::string key = pad(id);
    drm().calls.push_back("open " + key);
    KvDrawing* d = KV_drm_Find(key);
    if (!d) return 1;
    if (d->openResult != 0) return d->openResult;
    if (callback) callback();
    if (model) *model = d->model;
    if (word) *word = 0;
    C_mltmi_micrnt(d->model);
    return 0;
}

int C_mltmi_drmplt(int, int model, std::int32_t* row, std::int32_t* kind, double area[11], char name[20]) {
    KvDrawing* d = byModel(model);
    if (!d) return 1;
    if (d->plotResult != 0) return d->plotResult;
    std::memcpy(area, d->plot, sizeof d->plot);
    if (row) *row = 0;
    if (kind) *kind = d->kind;
    if (name) std::memcpy(name, d->id.data(), 20);
    return 0;
}

int C_mltmi_drmatr(int, int model, char* kind) {
    KvDrawing* d = byModel(model);
    if (!d) return 1;
    if (d->attributeResult != 0) return d->attributeResult;
    if (kind) *kind = d->kind;
    return 0;
}

int C_drm_flclose(int model) {
    drm().calls.push_back("close " + std::to_string(model));
    KvDrawing* d = byModel(model);
    return d ? d->closeResult : 0;
}

void C_drm_cfguid(char uid[8]) { std::memcpy(uid, "KVUSER  ", 8); }
int C_drm_cfgdrv(void) { return 'C'; }
void C_drm_cfggrp(char group[4]) { std::memcpy(group, "FMT ", 4); }

int C_drm_drmchk(int, int, const char*, const char* user, const char* id) {
    KvDrawing* d = KV_drm_Find(pad(id));
    if (!d) return 1;
    if (d->user.empty()) return 0;
    std::string u(user ? user : "");
    while (!u.empty() && u.back() == ' ') u.pop_back();
    return u == d->user ? 0 : 1;
}

int C_drm_chkprv1(int, int, const char*, const char*) { return 0; }

void C_intsc_stsymint(int, std::int32_t* out) {
    if (out) *out = drm().symbolMode;
}

void C_meqry_nextv(std::int32_t view[2]) {
    std::int32_t kind = 0;
    C_meqry_getvdt(&kind, view);
}

void C_meqry_getupi(double* upi) {
    KvDrawing* d = byModel(KV_u02_Blocks().MD.currentModel);
    if (upi) *upi = d ? d->upi : 25.4;
}

void C_mltmi_miattr(int model, int attribute, int value) { KV_u01_SetAttribute(model, attribute, value); }
