/*
 * Checks how library names are turned into paths, which names are refused, what a call into an
 * installed library leaves behind and how a printed number looks. The tests share process-wide
 * state, the status window and LIBCALL, so those that switch the window on reset it and switch it
 * off again at the end.
 */
#include "store/sys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "defaults/status.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(SysLibraries, NamesResolveOnlyInsideTheLibraryDirectory) {
    std::string dir = MS_sys_LibraryDirectory();
    EXPECT_EQ(dir, (std::filesystem::path(KV_BINARY_DIR) / "lib" / "kvdraft").lexically_normal().string());
    EXPECT_EQ(MS_sys_LibraryPath("shapes"), dir + "/shapes.so");
    EXPECT_EQ(MS_sys_LibraryPath("shapes.so"), dir + "/shapes.so");

    kvdtrdv_status_set_window_present(true);
    const char* refused[] = {"", "/usr/lib/libc.so.6", "sub/lib", "..\\lib", "a\\b", "..", "x..y", "../../lib/evil"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MS_sys_LibraryPath(name), "");
        EXPECT_EQ(MS_sys_LoadEntryPoints(name), -2);
    }
    EXPECT_EQ(MS_sys_LoadEntryPoints(nullptr), -2);
    // A name the loader would find on its own search path is not looked for there.
    EXPECT_EQ(MS_sys_LoadEntryPoints("libc.so.6"), -2);
    EXPECT_EQ(MS_sys_LoadEntryPoints("no-such-library"), -2);
    // No refusal may leave the in-library mark set, so it is checked once after the whole run of
    // refused loads.
    EXPECT_EQ(LIBCALL.inLibrary, 0);
    kvdtrdv_status_reset();
    kvdtrdv_status_set_window_present(false);
}

TEST(SysPrint, NumberGoesToTheStatusWindow) {
    kvdtrdv_status_set_window_present(true);
    kvdtrdv_status_reset();
    MS_sys_PrintNumber(-42);
    // The number is right justified in 11 columns, here 8 blanks before the 3 characters of -42,
    // and CR LF ends the line.
    EXPECT_EQ(kvdtrdv_status_view().text, "        -42\r\n");
    kvdtrdv_status_reset();
    kvdtrdv_status_set_window_present(false);
}

}  // namespace

namespace {

TEST(SysLibraries, AnInstalledLibraryIsCalledUnderItsName) {
    const TempDir tmp;
    const std::string out = tmp.file("testlib.out");
    {
        ScopedEnv env;
        env.set("KV_TESTLIB_OUT", out.c_str());
        EXPECT_EQ(MS_sys_LoadEntryPoints("kvtestlib"), 0);
    }
    std::FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char name[32] = {};
    // fgets would keep a line end, so the comparison below also requires the name to stand in the
    // file without one.
    ASSERT_NE(std::fgets(name, sizeof name, f), nullptr);
    std::fclose(f);
    EXPECT_STREQ(name, "kvtestlib");
    EXPECT_EQ(LIBCALL.inLibrary, 0);
    // An installed library without either entry name loads and is refused.
    EXPECT_EQ(MS_sys_LoadEntryPoints("kvtestlib_noentry"), -2);
}

}  // namespace
