// Note layout over damaged note records: byte 0 chooses the output mode and
// the text width (single or double byte), byte 1 the box size, ignored
// control codes, the pick-mode switch and narrowed decimal points; the rest
// is the note record (64 bytes of reals and keys, then the text). Every
// mode must end without reading past the record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dispsvc/note.h"
#include "tests/fuzz/dispsvc_fuzz.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    if (size < 2 || size > 4096) return 0;
    const std::vector<std::int32_t> rec = kvfuzz::Words(data + 2, size - 2);
    const int modes[4] = {omode::screen, omode::pick, omode::plot, omode::geometry};
    kvfuzz::Renderer(modes[data[0] % 4]);
    DISPCTX.textWidthKind = (data[0] & 4) ? 2 : 1;
    DISPCTX.textClass = (data[0] & 8) ? 1 : 0;
    SSR_scnt_BoxSize(1 + data[1] % 3);
    SSR_scnt_IgnoreControlCode((data[1] & 4) ? 1 : 0);
    DISPCTX.pick.mode = (data[1] & 8) ? 1 : 0;
    KV_u02_Blocks().DECPSP.enable = (data[1] & 16) ? 1 : 0;
    KV_u02_Blocks().DECPSP.decimalWidth = 0.5;
    KV_u02_Blocks().MDFIL.plotterTextSingle = (data[1] & 32) ? 1 : 0;
    SSR_scnt_ShowCRLF((data[1] & 64) ? 1 : 0);
    SSR_ssr_LayoutNote(rec.data(), static_cast<int>(rec.size()));
    return 0;
}
