// tests/fuzz/fuzz_dialog.cpp — the dialog resource file of the defaults
// editor: loaded, and each window it may hold created and dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uifrm.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    UI_uifrm_Reset();
    const std::string path = kvfuzz::WriteFile("dialog.uir", data, size);
    if (path.empty()) return 0;
    const int resource = UI_uiapi_LoadResourceFile(path.c_str());
    if (resource > 0) {
        for (int number = 0; number < 8; ++number) {
            const int window = UI_uiapi_FindWinById(resource, number);
            if (window <= 0) continue;
            UI_uiapi_InitWindow(window);
            UI_uiapi_DestroyWindow(window);
        }
        for (int id = 0; id < 8; ++id) UI_uiapi_FindStringById(resource, id);
    }
    UI_uiapi_ExitEnv();
    UI_uifrm_Reset();
    return 0;
}
