// tests/fuzz/fuzz_description.cpp — interface description files: the panel
// language in each variant, and a form header with the form it creates.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gwl.h"
#include "tests/fuzz/support.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/widg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    GW_layer_Reset();
    UIT_desc_Reset();
    const std::string path = kvfuzz::WriteFile("form.uid", data, size);
    if (path.empty()) return 0;
    for (std::int32_t variant = 0; variant < 3; ++variant) {
        std::unique_ptr<Panel> panel = UIT_panel_New();
        if (panel) UIT_desc_ReadPanel(path.c_str(), panel.get(), variant);
    }
    UIT_desc_CreateForm(path.c_str(), 0, nullptr, nullptr, nullptr);
    UIT_desc_Reset();
    UIT_widg_Reset();
    UIT_obj_Reset();
    GW_layer_Reset();
    return 0;
}
