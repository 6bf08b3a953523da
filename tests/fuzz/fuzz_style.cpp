// tests/fuzz/fuzz_style.cpp — the style file, read whole and by a set name,
// and its set names.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/gwl.h"
#include "tests/fuzz/support.h"
#include "toolkit/desc.h"
#include "toolkit/style.h"

// Stores the input as the style file under a scratch root, reads it whole, then again by its first
// set name if it lists one, and looks up one style. The layer and toolkit state is reset first, so
// that nothing read from an earlier input is carried over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    // Being static, this runs once per process; the directory must exist before WriteFile.
    static const bool root = [] {
        kvfuzz::UseScratchAsRoot();
        std::error_code ec;
        std::filesystem::create_directories(kvfuzz::Scratch().path() / "sysWIN", ec);
        return true;
    }();
    (void)root;
    GW_layer_Reset();
    UIT_desc_Reset();
    UIT_style_Reset();
    if (kvfuzz::WriteFile(std::string("sysWIN/") + kStyleFileName, data, size).empty()) return 0;
    UIT_desc_ReadStyles(nullptr);
    std::int32_t count = 0;
    const char* const* names = nullptr;
    if (UIT_desc_ReadStyleSetNames(count, names) == 0 && count > 0 && names && names[0])
        UIT_desc_ReadStyles(names[0]);
    PanelStyle style;
    UIT_style_Find("STANDARD", style);
    UIT_desc_Reset();
    UIT_style_Reset();
    GW_layer_Reset();
    return 0;
}
