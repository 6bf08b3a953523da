// Area fill and hatching over damaged fill elements and pattern definitions:
// byte 0 splits the input into a definition and a fill payload (words), byte
// 1 chooses the output mode. The fill is hatched and filled; every walk must
// stay inside its element and end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dispsvc/area.h"
#include "dispsvc/hatch.h"
#include "tests/fuzz/dispsvc_fuzz.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    if (size < 2 || size > 4 * 8000) return 0;
    const std::size_t split = 2 + (size - 2) * data[0] / 256;
    const std::vector<std::int32_t> def = kvfuzz::Words(data + 2, split - 2);
    const std::vector<std::int32_t> fill = kvfuzz::Words(data + split, size - split);
    const int modes[3] = {omode::screen, omode::pick, omode::plot};
    kvfuzz::Renderer(modes[data[1] % 3]);
    DISPSET.showPattern = 1;
    const HatchDefinition d{def.data(), static_cast<int>(def.size())};
    const FillPayload f{fill.data(), static_cast<int>(fill.size())};
    SSR_ssr_DrawHatch(d, f);
    if (!fill.empty()) SSR_ssr_FillArea(f, (fill[0] >> 16) & 0xff);
    return 0;
}
