// Fuzz target: a drawing file of any bytes read into the work model; every
// element is sorted into its placed-element kind and tested for its visible
// part, and every marker is read as the marker options read one picked for
// change, and every note and label as the label options read one picked to
// take its text or change it. Elements come from drawing files: whatever their records say,
// nothing may be read outside them and no visible part may be made of
// values that are no numbers unless the element holds them.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "commands/edit/comp.h"
#include "commands/edit/vis.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/note.h"
#include "store/payload.h"
#include "session/text.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    EDT_geom_ResetVisibility();
    std::uint16_t row = 0;
    if (kvfuzz::LoadWorkDrawing(data, size, row)) {
        const std::uint16_t limit = CURMODEL.header.elementLimit;
        for (std::uint16_t n = 1; n < limit; ++n) {
            const ElementHandle h{row, n};
            const std::int16_t kind = EDT_comp_KindOf(h);
            if (kind != 0 && kind != 1 && kind != 2 && kind != 3 && kind != 4 && kind != 9)
                kvfuzz::Fail("a kind outside the table");
            float p0[2] = {0, 0}, p1[2] = {0, 0};
            Status st = 9;
            EDT_geom_ElementVisible(h, p0, p1, st);
            if (st != 0 && st != 1) kvfuzz::Fail("a visibility status outside 0 and 1");
            const ms::payload::Info info = ms::payload::info(h);
            if (info.type == etype::composite && info.subtype >= 3 && info.subtype <= 7) {
                float v[11];
                const int need = info.subtype == 6 ? 11 : info.subtype == 5 || info.subtype == 7 ? 5 : 6;
                if (ms::payload::readFinite(h, 0, need, v) && info.len < need)
                    kvfuzz::Fail("a marker read past its record");
            }
            if (info.type == etype::note || info.type == kLabelType) {
                // The label's points, then its text (as the options read it to
                // change the label or to take its text).
                std::int16_t typesub[2] = {};
                float rec[6] = {};
                std::uint32_t style[kNoteStyleValues] = {};
                std::int16_t chars = -1;
                Status ts = 9;
                MS_note_GetTextInfo(1, h, typesub, rec, style, chars, nullptr, ts);
                std::uint8_t text[kTypedTextBytes + 2] = {};
                std::int16_t length = -1, wide = 0;
                SES_text_GetElementText(h, length, wide, text);
                if (length < 0 || length > kNoteMaxChars) kvfuzz::Fail("a label text beyond the note limit");
            }
        }
    }
    MS_model_ResetTable();
    return 0;
}
