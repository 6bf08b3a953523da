// tests/fuzz/fuzz_evscript.cpp — event scripts: every line of the input read
// as an item of the headless layer's input stream.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "platform/evscript.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    auto in = std::make_unique<std::istringstream>(
        std::string(reinterpret_cast<const char*>(data), size));
    EventScript script(std::move(in), "fuzz.evs");
    script.SetDiagnostics(nullptr);
    GwInputItem item;
    // Each item takes at least one line, so the script ends within size + 1 items.
    for (std::size_t i = 0; i <= size && script.Next(item) == GW_OK; ++i) item = GwInputItem{};
    return 0;
}
