// platform/kv410u01.cpp — the outside model store stand-in.
#include "platform/kv410u01.h"

#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <map>
#include <optional>
#include <sstream>

#include "platform/kv410u02.h"

namespace {

// One entry of a model. Its data words live in the model's shared `area`, not here: `header[14]`
// holds the index of a two-word prefix in that area and `length` counts the data words after the
// prefix. Members, records and the spline are kept beside the area, so changing them never moves
// data words.
struct Element {
    std::int32_t header[20] = {};
    std::int32_t length = 0;
    std::uint8_t dspb[5] = {};
    bool chained = false;
    double width = 0.0;
    std::vector<std::pair<int, int>> members;
    std::map<int, std::vector<std::int32_t>> records;
    bool labelled = false;
    std::optional<KvSplineData> spline;
};

// The element's number is its index in `elems`, and the spare first slot lets 0 mean "none" in
// every handle. `area` starts with two filler words, so the first element's prefix begins at index
// 2.
struct Model {
    std::vector<Element> elems = std::vector<Element>(1);   // number 0 unused
    std::vector<std::int32_t> area = std::vector<std::int32_t>(2);
    int view = 0, viewKind = 1, grid = 0;
    std::map<int, int> headers;      // type -> element number
    std::map<int, int> attributes;
    std::map<int, int> patterns;     // pattern kind -> definition element
};

// The whole state of the store. `current` is the model that queries without a handle work on,
// `active` is set apart from it by `C_mltmi_miactv`, and `activeView` is the model and view pair
// that `C_mgqry_nexte` walks.
struct Store {
    std::map<int, Model> models;
    int work = 0;
    int current = 0;
    int active = 0;
    std::int32_t activeView[2] = {0, 0};
    std::int32_t trv[10] = {};
    bool recording = true;
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> group;
    std::map<std::int32_t, std::array<std::int32_t, 6>> textStyles;
    std::map<std::int32_t, std::array<std::int32_t, 2>> slants;
};

// Looks the instance function up by name in the global symbol scope, so that several loaded
// modules that each contain this code can end up sharing one Store. If the lookup finds nothing,
// this module's own function is used. The lookup runs once, on first use.
Store& store() {
    static Store* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "KV410U01_Instance");
        Instance fn = &KV410U01_Instance;
        // Copied bytewise because `dlsym` returns an object pointer and a direct conversion to a
        // function pointer is only conditionally supported in C++.
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<Store*>(fn());
    }();
    return *s;
}

// Appends one text line per call: the name, then each argument after a blank, such as
// "C_mltmi_micrnt 3". With recording off it returns before any formatting. Callers note the call
// before they check their arguments, so failed calls are recorded as well.
template <typename... A>
void note(const char* name, A... args) {
    Store& s = store();
    if (!s.recording) return;
    std::ostringstream o;
    o << name;
    ((o << ' ' << args), ...);
    s.calls.push_back(o.str());
}

// The pointer stays valid while other models are added, since map nodes do not move, but not
// across `KV_u01_Reset`.
Model* model(int m) {
    auto& ms = store().models;
    auto it = ms.find(m);
    return it == ms.end() ? nullptr : &it->second;
}

// Null for an unknown model, for number 0 or below and for numbers past the end. The pointer goes
// into a vector, so adding an element to the same model may invalidate it; look the element up
// again afterwards.
Element* element(const std::int32_t h[2]) {
    Model* m = model(h[0]);
    if (!m || h[1] <= 0 || h[1] >= static_cast<int>(m->elems.size())) return nullptr;
    return &m->elems[static_cast<std::size_t>(h[1])];
}

Element* element(int mo, int n) {
    const std::int32_t h[2] = {mo, n};
    return element(h);
}

// Publishes the model's data area in the shared block as a raw pointer and a word count. The
// vector keeps ownership, so this must run again whenever the published area may have been
// reallocated. An unknown model publishes null and 0 words.
void pointArea(int m) {
    SharedBlocks& b = KV_u02_Blocks();
    Model* mo = model(m);
    b.MD4D.area = mo ? mo->area.data() : nullptr;
    b.MD4D.words = mo ? static_cast<std::int64_t>(mo->area.size()) : 0;
}

}  // namespace

void* KV410U01_Instance(void) {
    static Store s;
    return &s;
}

// Assigns a fresh Store in place, so the address cached by `store()` stays good. Recording is on
// again afterwards. The area pointer is republished last: the model map is empty by then, so it
// becomes null instead of pointing at freed words.
void KV_u01_Reset() {
    Store& s = store();
    s = Store{};
    pointArea(0);
}
void KV_u01_SetRecording(bool on) { store().recording = on; }
const std::vector<std::string>& KV_u01_Calls() { return store().calls; }
void KV_u01_ClearCalls() { store().calls.clear(); }

void KV_u01_AddModel(int m) {
    Store& s = store();
    // Adding a model that exists already changes nothing and keeps its elements.
    if (s.models.count(m)) return;
    s.models[m];
    // The first model becomes the work, current and active one, both here and in the shared block;
    // later models have to be selected by a call.
    if (s.models.size() == 1) {
        s.work = m;
        s.current = m;
        s.active = m;
        KV_u02_Blocks().MD.currentModel = m;
        KV_u02_Blocks().MD.activeModel = m;
        pointArea(m);
    }
}

// Appends an element and returns its number, or 0 on failure. The caller's `header[14]` is
// replaced by the prefix index. The prefix holds the word count including itself and the element
// number. For a first element of 3 words, `header[14]` is 2, the prefix is 5 and 1, the data fill
// indexes 4 to 6, and the next prefix starts at 7.
int KV_u01_AddElement(int m, const std::int32_t header[20], const std::int32_t* data, int words) {
    Model* mo = model(m);
    if (!mo || words < 0) return 0;
    Element e;
    std::memcpy(e.header, header, sizeof e.header);
    const int number = static_cast<int>(mo->elems.size());
    e.header[14] = static_cast<std::int32_t>(mo->area.size());
    e.length = words;
    mo->area.push_back(words + 2);
    mo->area.push_back(number);
    if (words > 0) mo->area.insert(mo->area.end(), data, data + words);
    mo->elems.push_back(std::move(e));
    // The insertions above may have moved the vector, and the word count has grown in any case, so
    // the current model's area is published again.
    if (KV_u02_Blocks().MD.currentModel == m) pointArea(m);
    return number;
}

// Stores a real as two words, low half first, the order in which `C_mgqry_retrve` joins them. For
// 1.0 the words are 0 and 0x3ff00000.
void KV_u01_PutReal(std::vector<std::int32_t>& w, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    w.push_back(static_cast<std::int32_t>(bits & 0xffffffffu));
    w.push_back(static_cast<std::int32_t>(bits >> 32));
}

void KV_u01_SetChained(int m, int n) {
    if (Element* e = element(m, n)) e->chained = true;
}
void KV_u01_AddMember(int m, int list, int mm, int member) {
    if (Element* e = element(m, list)) e->members.push_back({mm, member});
}
void KV_u01_SetView(int m, int view, int kind) {
    if (Model* mo = model(m)) {
        mo->view = view;
        mo->viewKind = kind;
    }
}
void KV_u01_SetGrid(int m, int n) {
    if (Model* mo = model(m)) mo->grid = n;
}
void KV_u01_SetModelHeader(int m, int type, int n) {
    if (Model* mo = model(m)) mo->headers[type] = n;
}
void KV_u01_SetWidth(int m, int n, double w) {
    if (Element* e = element(m, n)) e->width = w;
}
void KV_u01_SetAttribute(int m, int a, int v) {
    if (Model* mo = model(m)) mo->attributes[a] = v;
}
void KV_u01_SetRecord(int m, int n, int code, const std::vector<std::int32_t>& w) {
    if (Element* e = element(m, n)) e->records[code] = w;
}
const std::vector<std::int32_t>* KV_u01_Record(int m, int n, int code) {
    Element* e = element(m, n);
    if (!e) return nullptr;
    auto it = e->records.find(code);
    return it == e->records.end() ? nullptr : &it->second;
}
int KV_u01_DisplayBit(int m, int n, int vp) {
    Element* e = element(m, n);
    return e && vp >= 0 && vp <= 4 ? e->dspb[vp] : 0;
}
// Viewport indexes run from 0 to 4 and others are ignored. Any non-zero bit is stored as 1.
void KV_u01_SetDisplayBit(int m, int n, int vp, int bit) {
    Element* e = element(m, n);
    if (e && vp >= 0 && vp <= 4) e->dspb[vp] = bit ? 1 : 0;
}
// Returns a copy of the data words without the two prefix words, or an empty vector for an unknown
// element.
std::vector<std::int32_t> KV_u01_Data(int m, int n) {
    Element* e = element(m, n);
    Model* mo = model(m);
    if (!e || !mo) return {};
    auto first = mo->area.begin() + e->header[14] + 2;
    return {first, first + e->length};
}
void KV_u01_SetGroup(const std::vector<std::pair<int, int>>& handles) { store().group = handles; }
void KV_u01_SetSpline(int m, int n, const KvSplineData& d) {
    if (Element* e = element(m, n)) e->spline = d;
}
void KV_u01_SetLabelled(int m, int n, bool on) {
    if (Element* e = element(m, n)) e->labelled = on;
}

// ---- Walks ----

void C_mgoper_rsttrv(int op) { note("C_mgoper_rsttrv", op); }
// Replaces only the first eight words of the walk state; the last two keep their values.
void C_mgoper_sttrvs(const std::int32_t c[8], int flag) {
    note("C_mgoper_sttrvs", c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], flag);
    std::memcpy(store().trv, c, 8 * sizeof(std::int32_t));
}
// Together with `C_mgoper_settrv` this lets a caller save and restore all ten words of the walk
// state around a nested walk. Neither call is recorded, and neither touches the active view.
void C_mgoper_gettrv(std::int32_t state[10]) { std::memcpy(state, store().trv, sizeof store().trv); }
void C_mgoper_settrv(const std::int32_t state[10]) { std::memcpy(store().trv, state, sizeof store().trv); }
// Like the two activation calls below, this sets the view that `C_mgqry_nexte` walks. The three
// differ only in the text they record; `kind` has no other effect.
void C_mgoper_activd(int kind, const std::int32_t v[2]) {
    note("C_mgoper_activd", kind, v[0], v[1]);
    store().activeView[0] = v[0];
    store().activeView[1] = v[1];
}
void C_mgoper_activv(const std::int32_t v[2]) {
    note("C_mgoper_activv", v[0], v[1]);
    store().activeView[0] = v[0];
    store().activeView[1] = v[1];
}
void C_mgoper_activdp(int kind, const std::int32_t v[2]) {
    note("C_mgoper_activdp", kind, v[0], v[1]);
    store().activeView[0] = v[0];
    store().activeView[1] = v[1];
}

// Steps through the elements of the active view in number order and gives number 0 at the end. The
// two arrays must be distinct, because `next` is cleared before `prev` is read. With view 1,
// elements 2 and 4 in it and 3 chained, the walk runs 0, 2, 4, 0.
void C_mgqry_nexte(const std::int32_t prev[2], std::int32_t next[2]) {
    Store& s = store();
    const int m = s.activeView[0], view = s.activeView[1];
    next[0] = m;
    next[1] = 0;
    Model* mo = model(m);
    if (!mo) return;
    const int n = static_cast<int>(mo->elems.size());
    // A `prev` from another model starts the walk at element 1, just as number 0 does.
    for (int i = (prev[0] == m ? prev[1] : 0) + 1; i < n; ++i) {
        const Element& e = mo->elems[static_cast<std::size_t>(i)];
        // Chained elements are passed over, and so is the view element itself, even if its own
        // header names it as its view.
        if (!e.chained && e.header[8] == view && i != view) {
            next[1] = i;
            return;
        }
    }
}

// ---- Models ----

int C_mltmi_micrnt(int m) {
    note("C_mltmi_micrnt", m);
    if (!model(m)) return 1;
    store().current = m;
    KV_u02_Blocks().MD.currentModel = m;
    pointArea(m);
    return 0;
}
void C_mltmi_mistrv(int op) { note("C_mltmi_mistrv", op); }
void C_mltmi_mitrve(int op, const std::int32_t m[2]) { note("C_mltmi_mitrve", op, m[0]); }
void C_mltmi_mitrvs(int a, int b, int c) { note("C_mltmi_mitrvs", a, b, c); }
int C_mltmi_miqatr(int m, int a) {
    Model* mo = model(m);
    if (!mo) return 0;
    auto it = mo->attributes.find(a);
    return it == mo->attributes.end() ? 0 : it->second;
}
void C_mltmi_miactv(int m) {
    note("C_mltmi_miactv", m);
    if (!model(m)) return;
    store().active = m;
    KV_u02_Blocks().MD.activeModel = m;
}

// ---- Queries ----

int C_mgqry_rtrvhd(const std::int32_t h[2], std::int32_t header[20], std::int32_t* length) {
    Model* mo = model(h[0]);
    Element* e = element(h);
    if (!mo || !e) return 1;
    std::memcpy(header, e->header, sizeof e->header);
    if (length) *length = e->length;
    // Reading an element maps its model's data area.
    if (KV_u02_Blocks().MD4D.area != mo->area.data()) pointArea(h[0]);
    return 0;
}

// Copies `n` data words from word offset `off`, counted after the prefix. A range that runs past
// the element's length fails as a whole, and nothing is copied.
int C_mgqry_retrve_l(const std::int32_t h[2], int n, int off, std::int32_t* out) {
    Model* mo = model(h[0]);
    Element* e = element(h);
    if (!mo || !e || n < 0 || off < 0 || off + n > e->length) return 1;
    const auto& area = mo->area;
    for (int i = 0; i < n; ++i) out[i] = area[static_cast<std::size_t>(e->header[14] + 2 + off + i)];
    return 0;
}

// Reads `n` reals, but `off` still counts words, not reals. In an element of 18 words, 9 reals
// from offset 0 fit, while 9 from offset 1 would need 19 words and return 1.
int C_mgqry_retrve(const std::int32_t h[2], int n, int off, double* out) {
    Model* mo = model(h[0]);
    Element* e = element(h);
    if (!mo || !e || n < 0 || off < 0 || off + 2 * n > e->length) return 1;
    const auto& area = mo->area;
    for (int i = 0; i < n; ++i) {
        const std::size_t p = static_cast<std::size_t>(e->header[14] + 2 + off + 2 * i);
        // Each word goes through an unsigned type first; otherwise a low half with its top bit set
        // would be sign-extended over the high half.
        const std::uint64_t bits = static_cast<std::uint32_t>(area[p]) |
                                   (static_cast<std::uint64_t>(static_cast<std::uint32_t>(area[p + 1])) << 32);
        out[i] = std::bit_cast<double>(bits);
    }
    return 0;
}

int C_mgqry_getgt(const std::int32_t h[2]) { Element* e = element(h); return e ? e->header[0] : 0; }
int C_mgqry_getsgt(const std::int32_t h[2]) { Element* e = element(h); return e ? e->header[1] : 0; }
int C_mgqry_getdleng(const std::int32_t h[2]) { Element* e = element(h); return e ? e->length : 0; }
int C_mgqry_ptrchk(const std::int32_t h[2]) { return element(h) ? 0 : 1; }

void C_meqry_getvdt(std::int32_t* kind, std::int32_t view[2]) {
    Store& s = store();
    Model* mo = model(s.current);
    view[0] = s.current;
    view[1] = mo ? mo->view : 0;
    *kind = mo ? mo->viewKind : 0;
    note("C_meqry_getvdt", *kind, view[0], view[1]);
}

// Fills all `n` output pairs and returns how many are real members. Slots beyond the list get the
// handle's model and number 0. With 3 members, `first` 1 and `n` 4, two members and two empty
// pairs are written and the result is 2.
int C_meqry_getmem(const std::int32_t h[2], int n, int first, std::int32_t* out) {
    Element* e = element(h);
    int got = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(first + i);
        const bool have = e && first + i >= 0 && k < e->members.size();
        out[2 * i] = have ? e->members[k].first : h[0];
        out[2 * i + 1] = have ? e->members[k].second : 0;
        got += have;
    }
    return got;
}

int C_mgqry_getdspb(const std::int32_t h[2], int vp) {
    Element* e = element(h);
    return e && vp >= 0 && vp <= 4 ? e->dspb[vp] : 0;
}
void C_mgrpl_setdspb2(int bit, const std::int32_t h[2], int vp) {
    Element* e = element(h);
    if (e && vp >= 0 && vp <= 4) e->dspb[vp] = bit ? 1 : 0;
}
int C_mgqry_getshob(const std::int32_t h[2]) { Element* e = element(h); return e ? e->header[2] : 0; }
void C_mgrpl_setshob(const std::int32_t h[2], int word) {
    if (Element* e = element(h)) e->header[2] = word;
}
// Sizes of zero or less give null. The block comes from `malloc`, so it is released with `free`.
void* C_subcore_malloc(long bytes) { return bytes > 0 ? std::malloc(static_cast<std::size_t>(bytes)) : nullptr; }

void C_meqry_grdptr(int, std::int32_t h[2]) {
    Store& s = store();
    Model* mo = model(s.current);
    h[0] = s.current;
    h[1] = mo ? mo->grid : 0;
}

// Grid data, all reals: nx, ny, bound kind, xmin, xmax, ymin, ymax, origin x, y,
// then nx x intervals and ny y intervals.
int C_grid_brkgrd(int, const std::int32_t h[2], KvGridBreak* g) {
    Element* e = element(h);
    if (!e || !g) return 1;
    double head[9];
    if (C_mgqry_retrve(h, 9, 0, head) != 0) return 1;
    *g = KvGridBreak{};
    g->nx = static_cast<std::int32_t>(head[0]);
    g->ny = static_cast<std::int32_t>(head[1]);
    // Checked before the counts are used to read the interval lists. At least one interval per
    // direction is also what `gridCoord` needs, since it divides by the count.
    if (g->nx < 1 || g->ny < 1 || g->nx + g->ny > 40) return 1;
    g->bound = static_cast<std::int32_t>(head[2]);
    g->xmin = static_cast<std::int32_t>(head[3]);
    g->xmax = static_cast<std::int32_t>(head[4]);
    g->ymin = static_cast<std::int32_t>(head[5]);
    g->ymax = static_cast<std::int32_t>(head[6]);
    g->ox = head[7];
    g->oy = head[8];
    if (C_mgqry_retrve(h, g->nx, 18, g->xs) != 0) return 1;
    if (C_mgqry_retrve(h, g->ny, 18 + 2 * g->nx, g->ys) != 0) return 1;
    return 0;
}

namespace {

// Coordinate of index i along one direction of a grid.
double gridCoord(double origin, const double* list, int n, long long i) {
    double period = 0.0;
    for (int k = 0; k < n; ++k) period += list[k];
    long long q = i / n, r = i % n;
    // Integer division truncates towards zero, so a negative remainder is moved into the period
    // before. In the same grid index -1 becomes q = -1, r = 1, which gives -30 + 10 = -20.
    if (r < 0) { r += n; --q; }
    double sum = 0.0;
    for (long long k = 0; k < r; ++k) sum += list[k];
    return origin + period * static_cast<double>(q) + sum;
}

// Guesses the index from the average interval, then compares the neighbours, because uneven
// intervals can put the guess off within its period. With origin 0, intervals 10 and 20 and x =
// 28, the guess is 1, but index 2 at 30 is nearest. A tie keeps the lower index.
long long nearestIndex(double origin, const double* list, int n, double x) {
    double period = 0.0;
    for (int k = 0; k < n; ++k) period += list[k];
    // A period of zero or less gives no usable scale to divide by, so index 0 is returned.
    if (period <= 0.0) return 0;
    const long long guess = static_cast<long long>(std::floor((x - origin) / period * n));
    long long best = guess;
    double bestD = 1e300;
    for (long long i = guess - n - 1; i <= guess + n + 1; ++i) {
        const double d = std::fabs(gridCoord(origin, list, n, i) - x);
        if (d < bestD) { bestD = d; best = i; }
    }
    return best;
}

}  // namespace

// Mode 1 turns a point into the nearest grid indexes; every other mode turns indexes into a point.
// The same two arrays serve as input or output depending on the mode.
int C_grid_grcnvt(int mode, const KvGridBreak* g, double xy[2], std::int32_t ij[2]) {
    if (!g) return 1;
    if (mode == 1) {
        ij[0] = static_cast<std::int32_t>(nearestIndex(g->ox, g->xs, g->nx, xy[0]));
        ij[1] = static_cast<std::int32_t>(nearestIndex(g->oy, g->ys, g->ny, xy[1]));
        return 0;
    }
    xy[0] = gridCoord(g->ox, g->xs, g->nx, ij[0]);
    xy[1] = gridCoord(g->oy, g->ys, g->ny, ij[1]);
    return 0;
}

void C_meqry_getax(double axis[4]) {
    axis[0] = 0.0;   // origin x, y, cos, sin: the identity
    axis[1] = 0.0;
    axis[2] = 1.0;
    axis[3] = 0.0;
}
// Rotates the point by the axis cosine and sine, then shifts it to the axis origin. With axis 5,
// 0, 0, 1 the point (1, 0) becomes (5, 1). Both inputs are read first, so `in` and `out` may be
// the same array.
void C_geom_t2dpt(const double a[4], const double in[2], double out[2]) {
    const double x = in[0], y = in[1];
    out[0] = a[0] + x * a[2] - y * a[3];
    out[1] = a[1] + x * a[3] + y * a[2];
}

int C_mgqry_getwdth(const std::int32_t h[2], std::int32_t* code, std::int32_t* kind, double* width) {
    Element* e = element(h);
    if (!e) return 1;
    *code = e->header[4];
    *kind = 1;
    *width = e->width;
    return 0;
}
double C_meqry_gtaxscl(void) { return 1.0; }

// Each element is reported as its own owner with type and subtype 0, without checking that it
// exists.
void C_meqry_cmpchk(const std::int32_t h[2], std::int32_t owner[2], std::int32_t* type, std::int32_t* subtype) {
    owner[0] = h[0];
    owner[1] = h[1];
    *type = 0;
    *subtype = 0;
}
int C_mgqry_gethcolr(const std::int32_t h[2]) { Element* e = element(h); return e ? e->header[5] : 0; }

// `n` receives the full size of the record even when `max` cuts the copy short, so a caller can
// detect truncation. A missing record sets it to 0 and returns 1; an empty stored record returns
// 0.
int C_mgqry_retadta(const std::int32_t h[2], int, int, int code, std::int32_t* out, int max, std::int32_t* n) {
    const std::vector<std::int32_t>* r = KV_u01_Record(h[0], h[1], code);
    if (n) *n = r ? static_cast<std::int32_t>(r->size()) : 0;
    if (!r) return 1;
    for (int i = 0; i < max && i < static_cast<int>(r->size()); ++i) out[i] = (*r)[static_cast<std::size_t>(i)];
    return 0;
}
int C_mgrpl_repadta(const std::int32_t h[2], int, int code, int n, const std::int32_t* w) {
    note("C_mgrpl_repadta", h[0], h[1], code, n);
    Element* e = element(h);
    if (!e || n < 0) return 1;
    e->records[code].assign(w, w + n);
    return 0;
}

// Looks in the current model only. On failure the handle still names that model, with number 0.
int C_meqry_getmdlh(int type, std::int32_t h[2]) {
    Store& s = store();
    Model* mo = model(s.current);
    h[0] = s.current;
    h[1] = 0;
    if (!mo) return 1;
    auto it = mo->headers.find(type);
    if (it == mo->headers.end()) return 1;
    h[1] = it->second;
    return 0;
}

// Packs twenty 16-bit codes into a ten-word record, the first of each pair in the low half: codes
// 1 and 2 give 0x00020001. The unsigned casts keep a negative code from spilling into the other
// half.
void C_merpl_stcolr(int code, const std::int16_t* codes, const std::int32_t h[2], std::int32_t* status) {
    note("C_merpl_stcolr", code, h[0], h[1]);
    Store& s = store();
    Model* mo = model(s.current);
    if (!mo) { *status = 1; return; }
    std::int32_t hh[2] = {h[0], h[1]};
    if (!element(hh)) {
        // A model without a colour header gets one.
        const std::int32_t head[20] = {3100};
        hh[0] = s.current;
        hh[1] = KV_u01_AddElement(s.current, head, nullptr, 0);
        mo->headers[3100] = hh[1];
    }
    std::vector<std::int32_t> w(10);
    for (int i = 0; i < 10; ++i)
        w[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(codes[2 * i]) |
                                         (static_cast<std::int32_t>(static_cast<std::uint16_t>(codes[2 * i + 1])) << 16);
    // The element is looked up again here because adding the header above may have moved the
    // element vector.
    element(hh)->records[code] = w;
    *status = 0;
}

// Stores `n` raw words as a record. For a handle without an element it falls back to the current
// model's colour header but, unlike `C_merpl_stcolr`, never creates one; without a header the
// status is 1.
void C_merpl_stcolr2(int n, int code, const void* record, const std::int32_t h[2], std::int32_t* status) {
    note("C_merpl_stcolr2", n, code, h[0], h[1]);
    std::int32_t hh[2] = {h[0], h[1]};
    Model* mo = model(store().current);
    if (mo && !element(hh)) {
        auto it = mo->headers.find(3100);
        if (it != mo->headers.end()) { hh[0] = store().current; hh[1] = it->second; }
    }
    Element* e = element(hh);
    if (!e || n < 0) { *status = 1; return; }
    std::vector<std::int32_t> w(static_cast<std::size_t>(n));
    if (n > 0) std::memcpy(w.data(), record, static_cast<std::size_t>(n) * 4);
    e->records[code] = std::move(w);
    *status = 0;
}

// Returns the record's full size, which may exceed `max`, or -1 when there is no such record. A
// result of 0 therefore means an empty record.
int C_mgqry_getcolr(const std::int32_t h[2], int code, std::int32_t* out, int max) {
    const std::vector<std::int32_t>* r = KV_u01_Record(h[0], h[1], code);
    if (!r) return -1;
    for (int i = 0; i < max && i < static_cast<int>(r->size()); ++i) out[i] = (*r)[static_cast<std::size_t>(i)];
    return static_cast<int>(r->size());
}

void C_mgqry_getvwptr(const std::int32_t h[2], std::int32_t view[2]) {
    Element* e = element(h);
    view[0] = h[0];
    view[1] = e ? e->header[8] : 0;
}
// Takes the two characters from the first word of the view's record 2, low byte first, so 0x4241
// gives "AB". A missing or empty record gives two blanks. No terminator is written.
void C_meqry_vuid(int, char code[2], const std::int32_t view[2]) {
    const std::vector<std::int32_t>* r = KV_u01_Record(view[0], view[1], 2);
    code[0] = r && !r->empty() ? static_cast<char>((*r)[0] & 0xff) : ' ';
    code[1] = r && !r->empty() ? static_cast<char>(((*r)[0] >> 8) & 0xff) : ' ';
}
void C_mgqry_getmcurp(std::int32_t h[2]) { h[0] = store().current; h[1] = 0; }
int C_meqry_getpahdr(const std::int32_t h[2]) { Element* e = element(h); return e ? e->header[19] : 0; }
int C_mgqry_getpshob(const std::int32_t*) { return 0; }
int C_meqry_getnbxb(const std::int32_t h[2]) {
    Element* e = element(h);
    return e && e->labelled ? 1 : 0;
}
void C_bnd_bndbrtgp(int a, int b) { note("C_bnd_bndbrtgp", a, b); }

namespace {
// Finds `prev` in the group and returns the handle after it; number 0 starts the walk and also
// ends it. A handle that is not in the group ends the walk too. The search stops at the first
// match, so the walk relies on each handle occurring once. `prev` and `next` may be the same
// array.
void walkList(const std::int32_t prev[2], std::int32_t next[2]) {
    const auto& g = store().group;
    std::size_t i = 0;
    if (prev[1] != 0) {
        while (i < g.size() && !(g[i].first == prev[0] && g[i].second == prev[1])) ++i;
        ++i;
    }
    next[0] = i < g.size() ? g[i].first : prev[0];
    next[1] = i < g.size() ? g[i].second : 0;
}
}  // namespace

void C_group_nxttmp(const std::int32_t prev[2], std::int32_t next[2]) { walkList(prev, next); }
void C_mgqry_lst2nx(const std::int32_t prev[2], std::int32_t next[2]) { walkList(prev, next); }
int C_meqry_gptptr(int kind, std::int32_t h[2]) {
    Store& s = store();
    Model* mo = model(s.current);
    h[0] = s.current;
    h[1] = 0;
    if (!mo) return 1;
    const auto it = mo->patterns.find(kind);
    if (it == mo->patterns.end()) return 1;
    h[1] = it->second;
    return 0;
}

void KV_u01_SetPattern(int m, int kind, int number) {
    if (Model* mo = model(m)) mo->patterns[kind] = number;
}
int C_cptxt_brktxt(const std::int32_t*) { return 0; }
double C_func1_atanx(double s, double c) { return std::atan2(s, c); }

// Gives the line as a unit normal and its distance c from the origin, so that n.p = c. From (0, 2)
// to (3, 2) the normal is (0, 1) and c is 2. Coinciding points have no direction and return 1.
int C_geom_ptlpt(const double p1[2], const double p2[2], double line[3]) {
    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
    const double len = std::hypot(dx, dy);
    if (len == 0.0) return 1;
    // Direction (ny, -nx) runs from p1 to p2.
    line[0] = -dy / len;
    line[1] = dx / len;
    line[2] = line[0] * p1[0] + line[1] * p1[1];
    return 0;
}
void C_intsc_ptxln(const double p[2], const double l[3], double out[2]) {
    const double d = l[0] * p[0] + l[1] * p[1] - l[2];
    out[0] = p[0] - d * l[0];
    out[1] = p[1] - d * l[1];
}

// Tries up to four common tangents and keeps the one whose midpoint between the touching points
// lies nearest to `nearPoint`; a tie keeps the earlier one. The sign s1 stays +1, because
// reversing both signs and the normal gives the same line. Circles with the same centre return 1.
int C_geom_crlcr(const double c1[3], const double c2[3], const double nearPoint[2], double line[5]) {
    // A line n.x = c with |n| = 1 touches circle i when n.Ci - c = si ri
    // (si = +1 or -1): then n.(C2 - C1) = s2 r2 - s1 r1 = q, and n is found
    // from its part along the centre line (q / D) and across it (+ or -).
    const double dx = c2[0] - c1[0], dy = c2[1] - c1[1];
    const double D = std::hypot(dx, dy);
    if (!(D > 0.0) || !std::isfinite(D)) return 1;
    const double ux = dx / D, uy = dy / D;
    double best = -1.0;
    for (const double s2 : {1.0, -1.0}) {
        const double q = s2 * c2[2] - c1[2];
        const double along = q / D;
        // No tangent of this sort exists when the circles are too close. Two circles of radius 1
        // with centres 1 apart give q = -2 for the inner pair, which is skipped.
        if (std::fabs(along) > 1.0) continue;
        const double across = std::sqrt(1.0 - along * along);
        for (const double h : {across, -across}) {
            const double nx = along * ux - h * uy, ny = along * uy + h * ux;
            const double c = nx * c1[0] + ny * c1[1] - c1[2];
            const double a[2] = {c1[0] - c1[2] * nx, c1[1] - c1[2] * ny};
            const double b[2] = {c2[0] - s2 * c2[2] * nx, c2[1] - s2 * c2[2] * ny};
            const double mx = (a[0] + b[0]) / 2 - nearPoint[0], my = (a[1] + b[1]) / 2 - nearPoint[1];
            const double d = std::hypot(mx, my);
            if (best >= 0.0 && d >= best) continue;
            best = d;
            // The parameter of a point along the direction (ny, -nx).
            const double ta = a[0] * ny - a[1] * nx, tb = b[0] * ny - b[1] * nx;
            line[0] = nx;
            line[1] = ny;
            line[2] = c;
            // The parameters are sorted because the line direction may run from the second circle
            // to the first. For radius 1 at (0, 0) and (10, 0), the tangent y = 1 has normal (0,
            // -1) and parameters 0 and -10.
            line[3] = std::min(ta, tb);
            line[4] = std::max(ta, tb);
        }
    }
    return best >= 0.0 ? 0 : 1;
}

// ---- Splines ----

int C_meqry_brkotdat(const std::int32_t h[2], int capacity, double* points, std::int32_t* n, std::int32_t* counts,
                     double* amplitudes, std::int32_t* extra) {
    note("C_meqry_brkotdat", h[0], h[1]);
    Element* e = element(h);
    if (!e || !e->spline) return 1;
    const KvSplineData& d = *e->spline;
    const int have = static_cast<int>(d.points.size() / 2);
    *n = have;
    if (extra) *extra = 0;
    for (int i = 0; i < have && i < capacity; ++i) {
        points[2 * i] = d.points[static_cast<std::size_t>(2 * i)];
        points[2 * i + 1] = d.points[static_cast<std::size_t>(2 * i + 1)];
    }
    for (int i = 0; i + 1 < capacity && i + 1 < have; ++i) {
        const auto k = static_cast<std::size_t>(i);
        counts[i] = k < d.counts.size() ? d.counts[k] : 1;
        amplitudes[i] = k < d.amplitudes.size() ? d.amplitudes[k] : 0.0;
    }
    return 0;
}

// Fills `t` with a unit tangent for each of the `n` points and `f` with the n - 1 chord lengths.
// Only mode 2 with at least two points is accepted. The other three arrays are not used.
void C_fksp1_dspl3d(int mode, int n, int, const double* p, double*, double*, double*, double* t, double* f,
                    std::int32_t* status) {
    if (mode != 2 || n < 2 || !p || !t || !f) {
        *status = 1;
        return;
    }
    auto unit = [](double x, double y, double out[2]) {
        const double l = std::hypot(x, y);
        out[0] = l > 0.0 ? x / l : 0.0;
        out[1] = l > 0.0 ? y / l : 0.0;
    };
    // An inner tangent runs parallel to the chord between the two neighbouring points. These come
    // first, because the end tangents below are derived from them. Coinciding neighbours give a
    // zero tangent instead of a division by zero.
    for (int k = 1; k + 1 < n; ++k) unit(p[2 * k + 2] - p[2 * k - 2], p[2 * k + 3] - p[2 * k - 1], t + 2 * k);
    double first[2], last[2];
    unit(p[2] - p[0], p[3] - p[1], first);
    unit(p[2 * n - 2] - p[2 * n - 4], p[2 * n - 1] - p[2 * n - 3], last);
    if (n == 2) {
        t[0] = t[2] = first[0];
        t[1] = t[3] = first[1];
    } else {
        // The end tangents mirror their neighbour's about the end chord.
        const double* t1 = t + 2;
        const double* tm = t + 2 * (n - 2);
        // For the points (0, 0), (1, 1), (2, 0) the middle tangent is (1, 0); mirrored about the
        // first chord it gives (0, 1) at the start, as on a circle through the three points.
        unit(2 * first[0] * (first[0] * t1[0] + first[1] * t1[1]) - t1[0],
             2 * first[1] * (first[0] * t1[0] + first[1] * t1[1]) - t1[1], t);
        unit(2 * last[0] * (last[0] * tm[0] + last[1] * tm[1]) - tm[0],
             2 * last[1] * (last[0] * tm[0] + last[1] * tm[1]) - tm[1], t + 2 * (n - 1));
    }
    for (int i = 1; i < n; ++i) f[i - 1] = std::hypot(p[2 * i] - p[2 * i - 2], p[2 * i + 1] - p[2 * i - 1]);
    *status = 0;
}

// Turns end points and end derivatives into cubic coefficients, highest power first, as x and y
// pairs. Only entries 0 to 3 and 8 to 11 of `b` are read. At t = 0 the piece gives the first
// point, and at t = 1 the coefficients sum to the last one.
void C_splin_blnbay(const double b[12], double piece[8]) {
    for (int xy = 0; xy < 2; ++xy) {
        const double p0 = b[xy], d0 = b[2 + xy], d1 = b[8 + xy], p1 = b[10 + xy];
        piece[xy] = 2 * (p0 - p1) + d0 + d1;
        piece[2 + xy] = 3 * (p1 - p0) - 2 * d0 - d1;
        piece[4 + xy] = d0;
        piece[6 + xy] = p0;
    }
}

// Evaluates a piece in the layout `C_splin_blnbay` writes. `v` is the derivative with respect to
// t, not a unit tangent.
void C_splin_baypt(double t, const double c[8], int, int, double p[2], double v[2]) {
    for (int xy = 0; xy < 2; ++xy) {
        p[xy] = ((c[xy] * t + c[2 + xy]) * t + c[4 + xy]) * t + c[6 + xy];
        v[xy] = (3 * c[xy] * t + 2 * c[2 + xy]) * t + c[4 + xy];
    }
}

// ---- Texts ----

void C_func1_kjchng(int mode, char* text, std::int32_t* length, int capacity) {
    if (mode != 2 || !text || !length || *length <= 0) return;
    const int chars = std::min(*length, capacity / 2);
    // Runs from the end, because writing pairs from the front would overwrite characters not yet
    // read.
    for (int i = chars - 1; i >= 0; --i) {
        text[2 * i + 1] = text[i];
        text[2 * i] = 0;
    }
    *length = 2 * (chars > 0 ? chars : 0);
}

// Writes the number left-aligned and padded with blanks, without a terminator. The longest int
// takes 11 characters, so it always fits in the 12.
void C_func1_i2chr(int value, char out[12]) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d", value);
    for (int i = 0; i < 12; ++i) out[i] = i < n ? buf[i] : ' ';
}

int C_func1_lstchr(const char* text, int n) {
    // The result is a length, not an index: "AB" followed by two blanks with n = 4 gives 2. Zero
    // bytes count as padding like blanks.
    for (int i = n; i > 0; --i)
        if (text[i - 1] != ' ' && text[i - 1] != 0) return i;
    return 0;
}

// Mode 1 widens `n` characters to pairs with a zero first byte, and mode 2 takes the second byte
// of each pair back; other modes write nothing. Mode 1 needs separate buffers, since it runs
// forwards.
void C_func2_zmovec(int mode, const char* in, int n, char* out) {
    for (int i = 0; i < n; ++i) {
        if (mode == 1) {
            out[2 * i] = 0;
            out[2 * i + 1] = in[i];
        } else if (mode == 2) {
            out[i] = in[2 * i + 1];
        }
    }
}

void KV_u01_SetTextStyle(std::int32_t key, const std::int32_t st[6]) {
    std::array<std::int32_t, 6> a{};
    std::copy(st, st + 6, a.begin());
    store().textStyles[key] = a;
}

void KV_u01_SetSlant(std::int32_t key, const std::int32_t sl[2]) { store().slants[key] = {sl[0], sl[1]}; }

// The output is cleared before the result is known, so an unknown key gives six zeros along with
// the return value 1.
int C_meqry_txtp2(std::int32_t key, std::int32_t out[6]) {
    const auto& m = store().textStyles;
    const auto it = m.find(key);
    std::fill(out, out + 6, 0);
    if (it == m.end()) return 1;
    std::copy(it->second.begin(), it->second.end(), out);
    return 0;
}

int C_meqry_txtp6(std::int32_t key, std::int32_t out[2]) {
    const auto& m = store().slants;
    const auto it = m.find(key);
    out[0] = out[1] = 0;
    if (it == m.end()) return 1;
    out[0] = it->second[0];
    out[1] = it->second[1];
    return 0;
}

void C_mgqry_bnexte(const std::int32_t prev[2], std::int32_t next[2]) { C_mgqry_nexte(prev, next); }

void C_mgqry_getpar(const std::int32_t h[2], int, int, std::int32_t parent[2]) {
    parent[0] = h[0];
    parent[1] = 0;
}
