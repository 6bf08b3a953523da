// Polygon fill and fill path clipping over damaged paths: the input's words
// are a FillPath filled on screen and in plot output, and clipped to a
// rectangle taken from its first four words. Every call must end, and no
// word outside the path or the output may be read or written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dispsvc/fclip.h"
#include "dispsvc/fill.h"
#include "tests/fuzz/dispsvc_fuzz.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    if (size > 4 * 4000) return 0;
    const std::vector<std::int32_t> w = kvfuzz::Words(data, size);
    for (const int mode : {omode::screen, omode::plot}) {
        kvfuzz::Renderer(mode);
        SSR_ssr_FillPolygon(static_cast<int>(w.size()), w.data());
    }
    if (w.size() >= 4) {
        std::int32_t R[4] = {std::min(w[0], w[1]), std::max(w[0], w[1]), std::max(w[2], w[3]), std::min(w[2], w[3])};
        std::vector<std::int32_t> out(kClipOutputWords);
        int n = 0;
        SSR_ssr_ClipFillPath(static_cast<int>(w.size()) - 4, w.data() + 4, &n, out.data(), R);
    }
    return 0;
}
