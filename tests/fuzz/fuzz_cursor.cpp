// tests/fuzz/fuzz_cursor.cpp — the cursor definition file: parsed into its
// two planes, then made into a cursor of the headless layer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gwl.h"
#include "session/dlg.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::int32_t w = 0, h = 0, hx = 0, hy = 0;
    std::uint8_t xorPlane[kCursorPlaneBytes], andPlane[kCursorPlaneBytes];
    if (SES_dlg_ParseCursor(text, w, h, hx, hy, xorPlane, andPlane) == 0)
        GW_cursor_Define(kDefinedCursor, w, h, hx, hy, xorPlane, andPlane);
    return 0;
}
