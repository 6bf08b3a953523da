// platform/kv410c01.cpp — the window-manager stand-in.
#include "platform/kv410c01.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// Keeps a small window-manager state in memory: the KV_c01_ functions set it, and the DWM_ and
// DLM_ functions answer queries from it. All of them reach the one Wm object through wm(), so what
// is set by one is seen by the next query. A window occupies one of four slots, and id 0 marks a
// slot as empty.
struct Win { int id = 0, area = -1, w = 0, h = 0; double parms[4] = {0, 0, 0, 1}; };

struct Wm {
    Win win[4];
    std::set<int> exposed;
    std::map<std::pair<int, int>, int> names;
    std::vector<int> models;
    std::map<int, std::vector<int>> pages;
    std::set<int> ignoring;
    int infoModel = 0, infoWindow = 0;
    bool infoSet = false;
    std::vector<std::pair<int, int>> resized;
};

// Finds the shared state once and caches its address. Asking the dynamic linker for the instance
// function lets several modules that each contain this code use the same object, provided they
// agree on the layout of Wm; when the symbol is not exported, the local function serves.
Wm& wm() {
    static Wm* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "KV410C01_Instance");
        Instance fn = &KV410C01_Instance;
        // Copies the bits because dlsym returns an object pointer, which C++ does not portably
        // cast to a function pointer.
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<Wm*>(fn());
    }();
    return *s;
}

// Id 0 never matches, so an empty slot is not taken for a window.
const Win* find(int window) {
    for (const Win& w : wm().win)
        if (w.id != 0 && w.id == window) return &w;
    return nullptr;
}

}  // namespace

// The name must stay equal to the string that wm() looks up.
void* KV410C01_Instance(void) {
    static Wm s;
    return &s;
}

// Assigns into the existing object, so the cached address stays valid.
void KV_c01_Reset() { wm() = Wm{}; }
// An index outside 0..3 is ignored, and window 0 empties the slot. parms must point to four
// doubles.
void KV_c01_SetWindow(int i, int window, int area, int w, int h, const double parms[4]) {
    if (i < 0 || i > 3) return;
    Win& x = wm().win[i];
    x.id = window;
    x.area = area;
    x.w = w;
    x.h = h;
    std::memcpy(x.parms, parms, sizeof x.parms);
}
void KV_c01_SetExpose(int window, bool pending) {
    if (pending) wm().exposed.insert(window);
    else wm().exposed.erase(window);
}
void KV_c01_SetName(int nameId, int subId, int objectId) { wm().names[{nameId, subId}] = objectId; }
void KV_c01_SetModels(const std::vector<int>& models) { wm().models = models; }
void KV_c01_SetPages(int model, const std::vector<int>& pages) { wm().pages[model] = pages; }
void KV_c01_SetIgnoreFlag(int window, bool on) {
    if (on) wm().ignoring.insert(window);
    else wm().ignoring.erase(window);
}
void KV_c01_SetModelInfo(int model, int window) {
    wm().infoModel = model;
    wm().infoWindow = window;
    wm().infoSet = true;
}
const std::vector<std::pair<int, int>>& KV_c01_Resized() { return wm().resized; }

// Fills all four entries by slot and returns how many are non-zero. Ids 5, 0, 7, 0 give 2, so the
// result is not the end of a packed list.
int DWM_mwhs_QueryEnumidWin(std::int32_t windows[4]) {
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        windows[i] = wm().win[i].id;
        n += windows[i] != 0;
    }
    return n;
}
int DWM_mwh_QueryWindowParms(int window, double parms[4]) {
    const Win* w = find(window);
    if (!w) return -1;
    std::memcpy(parms, w->parms, sizeof w->parms);
    return 0;
}
int DWM_mwhs_QueryNumVudet(int model) {
    const auto it = wm().pages.find(model);
    return it == wm().pages.end() ? 0 : static_cast<int>(it->second.size());
}
// Returns the number copied, at most max: three pages with max 2 give 2. DWM_mwhs_QueryNumVudet
// gives the full count.
int DWM_mwhs_QueryEnumVudet(int model, std::int32_t* pages, int max) {
    const auto it = wm().pages.find(model);
    if (it == wm().pages.end()) return 0;
    int n = 0;
    for (const int p : it->second) {
        if (n >= max) break;
        pages[n++] = p;
    }
    return n;
}
int DWM_mwhs_QueryNumModel(void) { return static_cast<int>(wm().models.size()); }
int DWM_mwhs_QueryEnumModel(std::int32_t* models, int max) {
    int n = 0;
    for (const int m : wm().models) {
        if (n >= max) break;
        models[n++] = m;
    }
    return n;
}
// Only notes the request for KV_c01_Resized; the stored width and height stay as they are.
int DWM_mwh_Resize(int flag, int window) {
    wm().resized.push_back({flag, window});
    return 0;
}
// Fails with -1, leaving info untouched, until KV_c01_SetModelInfo has been called.
int DWM_mwh_QueryModelInfo(KvModelInfo* info) {
    if (!wm().infoSet) return -1;
    info->model = wm().infoModel;
    info->window = wm().infoWindow;
    return 0;
}
int DWM_mwh_QueryIgnoreFlag(int window) { return wm().ignoring.count(window) ? 1 : 0; }
int DLM_dwin_objectid(int window) {
    const Win* w = find(window);
    return w ? w->area : -1;
}
// The lowest matching slot wins. The id test matters for area -1, which empty slots hold by
// default.
int DLM_dwin_dwinid(int area) {
    for (const Win& w : wm().win)
        if (w.id != 0 && w.area == area) return w.id;
    return 0;
}
int DLM_dwin_qexpose(int window) { return wm().exposed.count(window) ? 1 : 0; }
int DLM_dwin_query(int window, int what, std::int32_t out[2]) {
    const Win* w = find(window);
    // Only query 10, the size, is answered.
    if (!w || what != 10) return -1;
    out[0] = w->w;
    out[1] = w->h;
    return 0;
}
int DLM_ulib2_GetObjIDByWinName(int nameId, int subId, std::int32_t* objectId) {
    auto it = wm().names.find({nameId, subId});
    // Failure is 1 here, not -1, and objectId is left unwritten.
    if (it == wm().names.end()) return 1;
    *objectId = it->second;
    return 0;
}
