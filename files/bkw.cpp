// files/bkw.cpp — loader, selector and call table of the catalogue back ends.
#include "files/bkw.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/regist.h"
#include "platform/uifrm.h"

namespace {

constexpr const char* kCaption = "Drawing catalogue";
// Back end n is entry n - 1, the same shift that the loaded marks and the tables use.
constexpr const char* kModuleNames[2] = {"kvcat1.so", "kvcat2.so"};

// current is 0, 1 or 2, while the arrays are indexed from 0. loaded is set by DWF_bk_Select after
// a good load, so a direct call of DWF_bk_Load fills the table without marking it.
struct Loader {
    int current = 0;
    std::array<bool, 2> loaded{};
    std::array<std::array<CatWord, kCatSlots>, 2> tables{};
    std::string error;
};
Loader g_bk;

// The block the entry point fills: cleared before each load, so a module
// that fills fewer words never passes on another module's functions.
std::array<CatWord, kCatBlockWords> g_block{};

// The common lookup of the wrappers. With no current back end or a slot outside the table it gives
// null, which they turn into an answer of 0.
CatWord slot(int s) {
    if (g_bk.current < 1 || g_bk.current > 2 || s < 0 || s >= kCatSlots) return nullptr;
    return g_bk.tables[static_cast<std::size_t>(g_bk.current - 1)][static_cast<std::size_t>(s)];
}

// The cast is unchecked: F must be the exact function type of slot s, or the call through it is
// undefined. A null slot stays null, so the result can be tested before the call.
template <typename F>
F fn(int s) {
    return reinterpret_cast<F>(slot(s));
}

// Goes to the status output as well as to a message box, so the text is still recorded after the
// box is closed.
void notice(const std::string& text) {
    kvdtrdv_status_printf("%s\n", text.c_str());
    UI_uiapi_MessageBox(0, kCaption, text.c_str(), UI_BUTTONS_OK);
}

}  // namespace

std::string DWF_bk_ModulePath(int n) {
    if (n < 1 || n > 2) return "";
    std::filesystem::path dir;
    if (const char* v = C_regist_GetKey("KVDRAFT_CATALOGUE_LIBS"); v && *v) {
        dir = v;
    } else {
        const std::string program = kvdtrdv_install_program_dir();
        // The lib directory is a sibling of the program directory: /opt/x/bin gives /opt/x/lib.
        // With no known program directory, "." has an empty parent, which leaves lib below the
        // working directory.
        dir = std::filesystem::path(program.empty() ? "." : program).parent_path() / "lib";
    }
    std::error_code ec;
    // The overload with an error code does not report a failure by throwing; the path as composed
    // is used instead. lexically_normal then removes "." and ".." from the text without looking at
    // the disk.
    std::filesystem::path abs = std::filesystem::absolute(dir / kModuleNames[n - 1], ec);
    if (ec) abs = dir / kModuleNames[n - 1];
    return abs.lexically_normal().string();
}

const std::string& DWF_bk_LoadError() { return g_bk.error; }
int DWF_bk_Current() { return g_bk.current; }

void DWF_bk_ResetLoader() {
    // Since the loaded marks are cleared too, the next DWF_bk_Select goes through dlopen and the
    // entry point again.
    g_bk = Loader{};
    g_block.fill(nullptr);
}

// Reads the table of the back end named by n, whether or not it is the current one, unlike the
// lookup used by the wrappers.
CatWord DWF_bk_Slot(int n, int s) {
    if (n < 1 || n > 2 || s < 0 || s >= kCatSlots) return nullptr;
    return g_bk.tables[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(s)];
}

int DWF_bk_Load(int n) {
    if (n < 1 || n > 2) return -2;
    const std::string path = DWF_bk_ModulePath(n);
    // The module is named by its absolute path: no search path decides
    // which file is mapped.
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = ::dlerror();
        // A failure returns before the table is touched, so functions from an earlier load of this
        // back end remain in place.
        g_bk.error = "The catalogue module " + path + " cannot be loaded: " + (why ? why : "unknown error");
        notice(g_bk.error);
        return -2;
    }
    g_bk.error.clear();
    g_block.fill(nullptr);
    auto& table = g_bk.tables[static_cast<std::size_t>(n - 1)];
    table.fill(nullptr);
    auto entry = reinterpret_cast<CatEntryFn>(::dlsym(lib, kCatEntryName));
    // A module without the entry point still counts as loaded: the user is told, the table stays
    // empty, 0 is returned and the load error remains "".
    if (entry) {
        entry(g_block.data());
    } else {
        notice("The catalogue module " + path + " has no entry point " + kCatEntryName + "; it offers no functions.");
    }
    // Block words and slots agree up to 18. After that a slot is one higher than its word, so word
    // 23 goes to slot 24 and word 33 to slot 34. Slot 19 receives no word and stays null.
    for (int w = 0; w <= 18; ++w) table[static_cast<std::size_t>(w)] = g_block[static_cast<std::size_t>(w)];
    // Words 19 to 22 become slots 20 to 23 for back end 1. For back end 2 these slots keep the
    // null from the fill above.
    if (n == 1)
        for (int w = 19; w <= 22; ++w) table[static_cast<std::size_t>(w + 1)] = g_block[static_cast<std::size_t>(w)];
    for (int w = 23; w <= 33; ++w) table[static_cast<std::size_t>(w + 1)] = g_block[static_cast<std::size_t>(w)];
    g_block.fill(nullptr);
    return 0;
}

int DWF_bk_Select(int n) {
    if (n < 1 || n > 2) return 0;
    if (!g_bk.loaded[static_cast<std::size_t>(n - 1)]) {
        // A failed load is not marked, so the next selection tries again. Note the opposite
        // answers: DWF_bk_Load gives 0 for success, this function gives 1.
        if (DWF_bk_Load(n) != 0) return 0;
        g_bk.loaded[static_cast<std::size_t>(n - 1)] = true;
    }
    g_bk.current = n;
    return 1;
}

int DWF_bkw_Reset(int value) {
    // Selecting the current back end again loads its module if it is not marked as loaded;
    // otherwise it changes nothing.
    if (g_bk.current == 0 || DWF_bk_Select(g_bk.current) == 0) return 0;
    auto f = fn<CatReset0>(0);
    return f ? f(value) : 0;
}

// The callers in files/bk.cpp take -1 as a refused connection and hand other answers to the
// remaining wrappers as the handle.
int DWF_bkw_Connect(const void* settings, const char* user, const char* password, int flag) {
    auto f = fn<CatConnect1>(1);
    return f ? f(settings, user, password, flag) : 0;
}

int DWF_bkw_Disconnect(int handle) {
    auto f = fn<CatDisconnect2>(2);
    return f ? f(handle) : 0;
}

int DWF_bkw_IsAvailable() {
    auto f = fn<CatAvailable3>(3);
    return f ? f() : 0;
}

// An empty slot gives error number 0, which DWF_bk_LastStatus turns into the code for unlisted
// errors.
std::int16_t DWF_bkw_ErrorNumber() {
    auto f = fn<CatErrorNumber4>(4);
    return f ? f() : std::int16_t{0};
}

// rows points to count records of kCatRowBytes each, an identifier padded with blanks.
int DWF_bkw_ExportDrawings(int handle, const char* dir, const char* folder, const char* rows, int count, int* value,
                           const char* path) {
    auto f = fn<CatExport5>(5);
    return f ? f(handle, dir, folder, rows, count, value, path) : 0;
}

// The caller must set bytes to the size of the buffer before the call; afterwards it holds what
// the back end reports, which the caller has to bound itself.
int DWF_bkw_ListDrawings(int handle, const char* dir, const char* folder, int* bytes, char* buffer) {
    auto f = fn<CatListDrawings6>(6);
    return f ? f(handle, dir, folder, bytes, buffer) : 0;
}

int DWF_bkw_ListDirectories(int handle, int* bytes, char* buffer) {
    auto f = fn<CatListDirectories7>(7);
    return f ? f(handle, bytes, buffer) : 0;
}

std::int32_t DWF_bkw_ErrorDetail(int handle) {
    auto f = fn<CatErrorDetail8>(8);
    return f ? f(handle) : 0;
}

int DWF_bkw_ListFolders(int handle, const char* dir, int* bytes, char* buffer) {
    auto f = fn<CatListFolders9>(9);
    return f ? f(handle, dir, bytes, buffer) : 0;
}

int DWF_bkw_SetParameters(int handle, const char* p1, const char* p2, const char* p3, const char* p4, const char* p5,
                          const char* p6) {
    auto f = fn<CatParameters10>(10);
    return f ? f(handle, p1, p2, p3, p4, p5, p6) : 0;
}

int DWF_bkw_ImportFile(int handle, const char* dir, const char* folder, const char* path, int flag) {
    auto f = fn<CatImport11>(11);
    return f ? f(handle, dir, folder, path, flag) : 0;
}

int DWF_bkw_MarkChanged(int value) {
    auto f = fn<CatMarkChanged12>(12);
    return f ? f(value) : 0;
}

int DWF_bkw_SetOption(int handle, int value) {
    auto f = fn<CatOption13>(13);
    return f ? f(handle, value) : 0;
}

int DWF_bkw_SetMode(int value) {
    auto f = fn<CatMode15>(15);
    return f ? f(value) : 0;
}

int DWF_bkw_CopyEntry(int handle, const char* dir, const char* folder, int n, const char* block) {
    auto f = fn<CatEntries16>(16);
    return f ? f(handle, dir, folder, n, block) : 0;
}

// Slot 17 has the same signature as the copy in slot 16, so both use CatEntries16. A delete passes
// one record, a copy two.
int DWF_bkw_DeleteEntry(int handle, const char* dir, const char* folder, int n, const char* block) {
    auto f = fn<CatEntries16>(17);
    return f ? f(handle, dir, folder, n, block) : 0;
}

// info must have room for kCatInfoBytes, because no size is passed along.
int DWF_bkw_GetInfo(int handle, void* info) {
    auto f = fn<CatInfo18>(18);
    return f ? f(handle, info) : 0;
}

// The arguments are integers of pointer width, so a caller can pass either a number or a converted
// pointer.
int DWF_bkw_Slot14(std::intptr_t a) {
    auto f = fn<CatOne>(14);
    return f ? f(a) : 0;
}

int DWF_bkw_Slot19(std::intptr_t a, std::intptr_t b) {
    auto f = fn<CatTwo>(19);
    return f ? f(a, b) : 0;
}

int DWF_bkw_Slot20(std::intptr_t a, std::intptr_t b) {
    auto f = fn<CatTwo>(20);
    return f ? f(a, b) : 0;
}

// One function type covers the three slots. With back end 2 current they are empty, so the answer
// is 0.
int DWF_bkw_Slot2123(int s, std::intptr_t a, std::intptr_t b, std::intptr_t c, std::intptr_t d) {
    if (s < 21 || s > 23) return 0;
    auto f = fn<CatFour>(s);
    return f ? f(a, b, c, d) : 0;
}

int DWF_bkw_Slot2434(int s, std::intptr_t a, std::intptr_t b, std::intptr_t c, std::intptr_t d) {
    // Arguments by slot: 24 one, 25 three, 26-28 one, 29 two, 30-33 one, 34
    // as passed.
    static constexpr int kArgs[11] = {1, 3, 1, 1, 1, 2, 1, 1, 1, 1, 4};
    if (s < 24 || s > 34) return 0;
    // The untyped word is fetched first because the function type depends on the argument count.
    // Slot 25 reads kArgs[1], which is 3, so it is called with a, b and c, and d is ignored.
    CatWord w = slot(s);
    if (!w) return 0;
    switch (kArgs[s - 24]) {
    case 1: return reinterpret_cast<CatOne>(w)(a);
    case 2: return reinterpret_cast<CatTwo>(w)(a, b);
    case 3: return reinterpret_cast<CatThree>(w)(a, b, c);
    default: return reinterpret_cast<CatFour>(w)(a, b, c, d);
    }
}
