// tests/fuzz/fuzz_hxnames.cpp — the name-list reader (both lookups) and the
// overlay-name reader of a drawing file's index on any bytes; they must
// never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostx/names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string name = "A4 FORMAT", field;
    std::int32_t number = 1;
    std::int16_t status = 0;
    HX_names_LookupText(text, 2, name, number, field, status);
    HX_names_LookupText(text, 1, name, number, field, status);
    const std::vector<std::uint8_t> image(data, data + size);
    std::vector<std::string> names;
    HX_idx_ReadNamesFromImage(image, names);
    return 0;
}
