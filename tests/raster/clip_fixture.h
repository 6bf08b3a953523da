// tests/raster/clip_fixture.h — a fresh work model and paste state for the
// tests of pasting, and the elements a paste left in the current container,
// in the order they were stored (polylines, notes, area fills and raster
// elements: the model's fixed elements left out), read back as what they are.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "platform/clip.h"
#include "raster/clip.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/note.h"
#include "store/scan.h"
#include "tests/store/fixture.h"

namespace cliptest {

struct Element {
    ElementHandle h;
    std::int16_t type = 0;
    std::int16_t colour = 0;        // attribute word 5
    std::vector<float> points;      // a polyline's x, y pairs
    std::string text;               // a note's text
    float at[2] = {0, 0};           // a note's position
    float style[5] = {};            // a note's style values 0-4 (the height, width, gap, spacing as stored)
};

inline std::vector<Element> Elements() {
    std::vector<Element> out;
    const ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    ElementHandle at, next;
    for (MS_cont_NextElement({}, next); next.number != 0; MS_cont_NextElement(at, next)) {
        at = next;
        Element e;
        e.h = at;
        std::int16_t subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(at, e.type, subtype, flag, len);
        // Only what a paste makes: the model's fixed elements are left out.
        if (e.type != 21 && e.type != 1000 && e.type != 2110 && e.type != 2005) continue;
        std::int16_t attr[10] = {};
        std::int16_t n = 0;
        MS_attr_GetAttributes10(at, attr, n);
        e.colour = attr[5];
        if (e.type == 21) {
            std::uint32_t first = 0;
            MS_elem_ReadData(at, 1, 0, &first);
            float count = 0;
            std::memcpy(&count, &first, 4);
            std::vector<std::uint32_t> d(static_cast<std::size_t>(2 * count + 1));
            MS_elem_ReadData(at, static_cast<std::int16_t>(d.size()), 0, d.data());
            e.points.resize(static_cast<std::size_t>(2 * count));
            std::memcpy(e.points.data(), d.data() + 1, e.points.size() * 4);
        }
        if (e.type == 1000) {
            std::int16_t typesub[2] = {}, nchars = 0;
            float rec[6] = {};
            std::uint32_t style[kNoteStyleValues] = {};
            std::uint8_t text[512] = {};
            MS_note_GetTextParts(3, at, typesub, rec, style, nchars, text);
            e.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::max<std::int16_t>(nchars, 0)));
            MS_note_GetTextParts(1, at, typesub, rec, style, nchars, text);
            e.at[0] = rec[0];
            e.at[1] = rec[1];
            MS_note_GetTextParts(2, at, typesub, rec, style, nchars, text);
            std::memcpy(e.style, style, sizeof e.style);
        }
        out.push_back(e);
    }
    return out;
}

inline std::vector<std::int16_t> Types(const std::vector<Element>& es) {
    std::vector<std::int16_t> t;
    for (const Element& e : es) t.push_back(e.type);
    return t;
}

class PasteTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        RAS_clip_Reset();
        PF_clip_Reset();
        kvdtrdv_status_reset();
    }
    void TearDown() override {
        RAS_clip_Reset();
        PF_clip_Reset();
        StoreTest::TearDown();
    }
    static std::string Status() { return kvdtrdv_status_view().text; }
};

}  // namespace cliptest
