// tests/files/catmod_fixture.h — a catalogue module directory of a test's
// own: kvcat1.so and kvcat2.so are links to the modules the test chooses
// (the test modules of tests/support/catmod.cpp or the shipped back ends),
// the loader reads it through KVDRAFT_CATALOGUE_LIBS, and the recording
// module's log and answers are reached by its own symbols.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/bk.h"
#include "files/bkw.h"
#include "files/xset.h"
#include "platform/uifrm.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

inline std::string CatModule(const std::string& kind) {
    if (kind == "kvcat1" || kind == "kvcat2") return std::string(KV_BINARY_DIR) + "/lib/" + kind + ".so";
    return std::string(KV_BINARY_DIR) + "/lib/catmods/kvcat_" + kind + ".so";
}

// Back end n's module in the directory becomes a link to the module of the kind.
inline void CatLink(const std::filesystem::path& dir, int n, const std::string& kind) {
    const auto link = dir / ("kvcat" + std::to_string(n) + ".so");
    std::error_code ec;
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(CatModule(kind), link);
}

// The recording module's log and answers, by its own symbols.
struct CatRec {
    template <typename F>
    static F fn(const char* name) {
        void* lib = ::dlopen(CatModule("rec").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        F f = reinterpret_cast<F>(::dlsym(lib, name));
        ::dlclose(lib);
        return f;
    }
    static std::string Log() {
        auto f = fn<const char* (*)()>("catmod_Log");
        return f ? f() : "";
    }
    static void Clear() { fn<void (*)()>("catmod_Clear")(); }
    static void Set(const char* key, int value) { fn<void (*)(const char*, int)>("catmod_Set")(key, value); }
    static void Answer(const std::string& data, int claim = -1) {
        fn<void (*)(const char*, int, int)>("catmod_Answer")(data.data(), static_cast<int>(data.size()), claim);
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

};

class CatModules : public ::testing::Test, public CatRec {
protected:
    void SetUp() override {
        env_.set("KVDRAFT_CATALOGUE_LIBS", dir_.str().c_str());
        env_.set("KVDRAFT_CATALOGUE", (dir_.path() / "tree").string().c_str());
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        UI_oper_Forget();
        if (auto* clear = fn<void (*)()>("catmod_Clear")) clear();
    }
    void TearDown() override {
        DWF_bk_ResetLoader();
        DWF_bk_ResetQueries();
        DWF_xset_ResetSettings();
        UI_oper_Forget();
    }
    // Back end n's module becomes a link to the module of the kind.
    void Use(int n, const std::string& kind) { CatLink(dir_.path(), n, kind); }
    TempDir dir_{"kvcatmod"};
    ScopedEnv env_;
};
