// tests/fuzz/fuzz_dialog.cpp — the dialog resource file of the defaults
// editor and the dialog templates: loaded, each window it may hold created
// and dropped, each dialog opened, drawn as a snapshot draws it, and run
// (the scripted operator cancels it).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uidlg.h"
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
        auto proc = [](int, std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; };
        cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 48);
        cairo_t* cr = cairo_create(screen);
        for (int number = 0; number < 16; ++number) {
            const int d = UI_dlg_Open(resource, number, UI_MAIN_WINDOW, proc, 0);
            if (d <= 0) continue;
            UI_dlg_DrawDialogs(cr);
            UI_dlg_Destroy(d);
            UI_dlg_Run(resource, number, UI_MAIN_WINDOW, proc, 0);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(screen);
        UI_dlg_Reset();
    }
    UI_uiapi_ExitEnv();
    UI_uifrm_Reset();
    return 0;
}
