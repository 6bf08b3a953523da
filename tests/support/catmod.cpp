// tests/support/catmod.cpp — catalogue back-end modules of the tests, one
// source built three ways:
//   CATMOD_KIND 1 (kvcat_rec.so): fills all 34 words of the block; every slot
//     records its call in a log and answers what the test set
//     (catmod_Set, catmod_Answer), so a test sees the calling sequence and
//     can hand back any answer, hostile ones included;
//   CATMOD_KIND 2 (kvcat_fail.so): needs a symbol no program has, so loading
//     it fails;
//   CATMOD_KIND 3 (kvcat_noentry.so): has no entry point.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/kvcat.h"

#if CATMOD_KIND == 2
extern "C" int catmod_symbol_nobody_defines();
extern "C" __attribute__((visibility("default"))) int catmod_Touch() { return catmod_symbol_nobody_defines(); }
#elif CATMOD_KIND == 3
extern "C" __attribute__((visibility("default"))) int catmod_NoEntry() { return 3; }
#else

namespace {

std::string g_log;
std::string g_answer;
int g_claim = -1;
int g_connect = 7;
int g_ok = 1;
int g_failImport = 0;  // the import call (from 1) that fails, 0 none
int g_imports = 0;
std::int16_t g_error = 0;
std::int32_t g_detail = 0;
std::int32_t g_level = 2;
int g_available = 1;

void log(const std::string& s) { g_log += s + "\n"; }
std::string t(const char* s) { return s ? std::string("'") + s + "'" : "null"; }

// The answer into the buffer, as much as fits; the byte count returned is
// the claim when one is set (it may pass the buffer), else the bytes copied.
void answer(int* bytes, char* buffer) {
    const int size = bytes ? *bytes : 0;
    const int n = std::min<int>(size, static_cast<int>(g_answer.size()));
    if (n > 0 && buffer) std::memcpy(buffer, g_answer.data(), static_cast<std::size_t>(n));
    if (bytes) *bytes = g_claim != -1 ? g_claim : n;
}

int s0(int v) {
    log("reset " + std::to_string(v));
    return 1;
}
int s1(const void*, const char* user, const char* password, int flag) {
    log("connect " + t(user) + " password " + std::to_string(password ? std::strlen(password) : 0) + " flag " +
        std::to_string(flag));
    return g_connect;
}
int s2(int h) {
    log("disconnect " + std::to_string(h));
    return 1;
}
int s3() {
    log("available");
    return g_available;
}
std::int16_t s4() { return g_error; }
int s5(int h, const char* dir, const char* folder, const char* rows, int count, int* value, const char* path) {
    std::string r;
    for (int i = 0; i < count && rows; ++i) r += "[" + std::string(rows + i * kCatRowBytes, kCatRowBytes) + "]";
    log("export " + std::to_string(h) + " " + t(dir) + " " + t(folder) + " " + std::to_string(count) + " " + r + " " +
        t(path));
    if (value) *value = count;
    return g_ok;
}
int s6(int h, const char* dir, const char* folder, int* bytes, char* buffer) {
    log("drawings " + std::to_string(h) + " " + t(dir) + " " + t(folder) + " " + std::to_string(bytes ? *bytes : -1));
    answer(bytes, buffer);
    return g_ok;
}
int s7(int h, int* bytes, char* buffer) {
    log("directories " + std::to_string(h) + " " + std::to_string(bytes ? *bytes : -1));
    answer(bytes, buffer);
    return g_ok;
}
std::int32_t s8(int h) {
    log("detail " + std::to_string(h));
    return g_detail;
}
int s9(int h, const char* dir, int* bytes, char* buffer) {
    log("folders " + std::to_string(h) + " " + t(dir) + " " + std::to_string(bytes ? *bytes : -1));
    answer(bytes, buffer);
    return g_ok;
}
int s10(int h, const char* a, const char* b, const char* c, const char* d, const char* e, const char* f) {
    log("parameters " + std::to_string(h) + " " + t(a) + " " + t(b) + " " + t(c) + " " + t(d) + " " + t(e) + " " + t(f));
    return 1;
}
int s11(int h, const char* dir, const char* folder, const char* path, int flag) {
    log("import " + std::to_string(h) + " " + t(dir) + " " + t(folder) + " " + t(path) + " " + std::to_string(flag));
    return ++g_imports == g_failImport ? 0 : g_ok;
}
int s12(int v) {
    log("changed " + std::to_string(v));
    return 1;
}
int s13(int h, int v) {
    log("option " + std::to_string(h) + " " + std::to_string(v));
    return 1;
}
int s15(int v) {
    log("mode " + std::to_string(v));
    return 1;
}
int s16(int h, const char* dir, const char* folder, int n, const char* block) {
    log("copy " + std::to_string(h) + " " + t(dir) + " " + t(folder) + " " + std::to_string(n) + " [" +
        std::string(block, static_cast<std::size_t>(n) * kCatRowBytes) + "]");
    return g_ok;
}
int s17(int h, const char* dir, const char* folder, int n, const char* block) {
    log("delete " + std::to_string(h) + " " + t(dir) + " " + t(folder) + " " + std::to_string(n) + " [" +
        std::string(block, static_cast<std::size_t>(n) * kCatRowBytes) + "]");
    return g_ok;
}
int s18(int h, void* info) {
    log("info " + std::to_string(h));
    std::memset(info, 0, kCatInfoBytes);
    std::memcpy(static_cast<char*>(info) + 8, &g_level, sizeof g_level);
    return g_ok;
}

// Words 14 and 19-33: each answers its word number plus 100, so a test can
// tell which word landed in which slot. Each takes the arguments of the slot
// back end 1 copies it to (word w >= 19 to slot w + 1).
template <int W>
int hit() {
    log("word " + std::to_string(W));
    return 100 + W;
}
template <int W>
int one(std::intptr_t) { return hit<W>(); }
template <int W>
int two(std::intptr_t, std::intptr_t) { return hit<W>(); }
template <int W>
int three(std::intptr_t, std::intptr_t, std::intptr_t) { return hit<W>(); }
template <int W>
int four(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) { return hit<W>(); }

constexpr int kArity[15] = {2, 4, 4, 4, 1, 3, 1, 1, 1, 2, 1, 1, 1, 1, 4};  // slots 20..34

template <int W>
CatWord wordFn() {
    constexpr int a = kArity[W - 19];
    if constexpr (a == 1) return reinterpret_cast<CatWord>(&one<W>);
    else if constexpr (a == 2) return reinterpret_cast<CatWord>(&two<W>);
    else if constexpr (a == 3) return reinterpret_cast<CatWord>(&three<W>);
    else return reinterpret_cast<CatWord>(&four<W>);
}

template <int... W>
void fillWords(CatWord* block, std::integer_sequence<int, W...>) {
    ((block[19 + W] = wordFn<19 + W>()), ...);
}

template <typename F>
CatWord w(F f) {
    return reinterpret_cast<CatWord>(f);
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void kvcat_Entry(CatWord* b) {
    log("entry");
    b[0] = w(&s0);
    b[1] = w(&s1);
    b[2] = w(&s2);
    b[3] = w(&s3);
    b[4] = w(&s4);
    b[5] = w(&s5);
    b[6] = w(&s6);
    b[7] = w(&s7);
    b[8] = w(&s8);
    b[9] = w(&s9);
    b[10] = w(&s10);
    b[11] = w(&s11);
    b[12] = w(&s12);
    b[13] = w(&s13);
    b[14] = w(&one<14>);
    b[15] = w(&s15);
    b[16] = w(&s16);
    b[17] = w(&s17);
    b[18] = w(&s18);
    fillWords(b, std::make_integer_sequence<int, 15>{});
}

// The calls since the last clear, one a line.
__attribute__((visibility("default"))) const char* catmod_Log() { return g_log.c_str(); }
// Clears the log and every setting back to a back end that works.
__attribute__((visibility("default"))) void catmod_Clear() {
    g_log.clear();
    g_answer.clear();
    g_claim = -1;
    g_connect = 7;
    g_ok = 1;
    g_failImport = 0;
    g_imports = 0;
    g_error = 0;
    g_detail = 0;
    g_level = 2;
    g_available = 1;
}
// key: "connect" (the handle slot 1 gives), "ok" (the status of the calls),
// "error", "detail", "level", "available", "failimport" (the import call,
// from 1, that fails).
__attribute__((visibility("default"))) void catmod_Set(const char* key, int value) {
    const std::string k = key;
    if (k == "connect") g_connect = value;
    else if (k == "ok") g_ok = value;
    else if (k == "error") g_error = static_cast<std::int16_t>(value);
    else if (k == "detail") g_detail = value;
    else if (k == "level") g_level = value;
    else if (k == "available") g_available = value;
    else if (k == "failimport") g_failImport = value;
}
// The bytes the list slots hand back and the byte count they claim (-1: the
// bytes copied).
__attribute__((visibility("default"))) void catmod_Answer(const char* data, int length, int claim) {
    g_answer.assign(data, static_cast<std::size_t>(length));
    g_claim = claim;
}
}

#endif
