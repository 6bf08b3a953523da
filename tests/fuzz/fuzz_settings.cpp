// tests/fuzz/fuzz_settings.cpp — the user's settings file, read at the first
// look-up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/regist.h"
#include "tests/fuzz/support.h"

// Stores the input as the settings file, points KVDRAFT_SETTINGS at it and looks up four keys, the
// empty one included.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    const std::string path = kvfuzz::WriteFile("settings", data, size);
    if (path.empty()) return 0;
    ::setenv("KVDRAFT_SETTINGS", path.c_str(), 1);
    // The file is read at the first look-up, so state from an earlier input must go.
    C_regist_Reset();
    C_regist_Open("kvdraft");
    for (const char* key : {"VELDMSG", "kvdrive_c", "TVENV_FUZZ", ""}) C_regist_GetKey(key);
    ::setenv("KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings", 1);
    C_regist_Reset();
    return 0;
}
