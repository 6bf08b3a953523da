#include "display/draw.h"

#include "store/dir.h"
#include "store/elem.h"

// Nothing is drawn until the element display exists.
void DSP_draw_Element(int, int, const ElementHandle&, std::int16_t& out) { out = 0; }

int DSP_draw_ElementTree(const ElementHandle&, int) { return 0; }

void DSP_draw_ShowHide(int op, const ElementHandle& h) {
    if (op != 1 && op != 2 && op != 11 && op != 12) return;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    const std::int32_t b = dirent::firstByte(h.number) + 1;
    const std::uint8_t flags = MS_dir_ReadByte(b);
    const bool show = op == 1 || op == 11;
    MS_dir_WriteByte(b, static_cast<std::uint8_t>(show ? flags | 0x80 : flags & 0x7f));
}
