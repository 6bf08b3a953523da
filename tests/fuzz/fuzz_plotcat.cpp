// The plotter catalogue reader on arbitrary text, then lookups by name and number.
#include <cstdint>
#include <string>
#include <vector>

#include "plot/cat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int count = 0;
    std::vector<PlotterEntry> entries;
    PLT_cat_LoadText(text, count, entries);
    int number = 1;
    PLT_cat_FindByName(text.substr(0, 24).c_str(), count, entries, number);
    number = 3;
    PLT_cat_FindByName("", count, entries, number);
    return 0;
}
