// tests/hostx/writers.h — the element writers' fixture: elements stored
// with exact attributes, notes and dimensions, a drawing exported and its
// records picked out, an element written alone into a buffer of its own.
#pragma once

#include "tests/hostx/roundtrip.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string>

#include "defaults/record.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/hatch.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/elem_sec.h"

namespace writers {

using rt::bits;

inline std::uint32_t host(float f) { return HX_real_ToHost(f); }

inline std::string words(const rt::Record& r) {
    std::string t;
    for (auto w : r.words) {
        char b[12];
        std::snprintf(b, sizeof b, " %08X", w);
        t += b;
    }
    return t;
}

class Writers : public rt::RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        DSP_colour_SaveDrawingColours();
    }
    void attributes(const ElementHandle& h, int word, std::int16_t value) {
        std::int16_t rec[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(h, rec, len);
        rec[word] = value;
        MS_attr_PackDirectoryEntry(h, rec);
    }
    // A note; registered, its height is kept in its payload (else it is the
    // note's explicit size value, none here).
    ElementHandle note(float x, float y, const std::string& text, float height = 2.0f, bool registered = false,
                       std::int16_t angle = 0) {
        std::uint32_t style[kNoteStyleValues] = {};
        style[5] = static_cast<std::uint32_t>(angle);  // tenths of a degree
        style[1] = bits(1.5f);
        style[2] = bits(0.5f);
        style[3] = bits(3.0f);
        style[0] = bits(height);
        style[4] = bits(height);
        const float pos[2] = {x, y};
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreNote(registered ? 5 : 1, pos, style, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
        EXPECT_EQ(err, 0);
        return h;
    }
    ElementHandle dimension(std::int16_t type, std::int16_t sub, float value, const std::vector<ElementHandle>& members) {
        ElementHandle dim{};
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreEmptyElement(type, sub, 5, serial, dim, err);
        EXPECT_EQ(err, 0);
        const std::uint32_t v[4] = {bits(value), 0, 0, 0};
        MS_ann_StoreValueMember(dim, 4, 0, v, err);
        EXPECT_EQ(err, 0);
        MS_memb_SetMembers(dim, static_cast<int>(members.size()), 1, members.data(), err);
        EXPECT_EQ(err, 0);
        return dim;
    }
    // A linear dimension of the given type, subtype and value: its line at
    // y = 10 from x 0 to 40, two extension lines and the note "40".
    ElementHandle linear(std::int16_t type, std::int16_t sub, float value) {
        const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
        const ElementHandle e1 = store(2, 2, 0, {-1, 0, 0, 0, 10});
        const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 0, 10});
        return dimension(type, sub, value, {d, e1, e2, note(18, 10, "40")});
    }
    // The records of the drawing exported at the release.
    std::vector<rt::Record> exported(int release) {
        EXPECT_EQ(exportTo("w.xfr", release), 0);
        return rt::records(body("w.xfr"));
    }
    static std::vector<const rt::Record*> having(const std::vector<rt::Record>& rs,
                                                 const std::function<bool(const rt::Record&)>& keep) {
        std::vector<const rt::Record*> out;
        for (const auto& r : rs)
            if (keep(r)) out.push_back(&r);
        return out;
    }
    static bool is(const rt::Record& r, int kind, int cls) { return r.kind() == kind && r.cls() == cls; }
    // A whole-record writer on a buffer of its own (capacity in words): the
    // buffer's next free word after it and the status.
    std::int16_t writeAlone(const ElementHandle& h, int release, std::int32_t capacity, std::int32_t& next) {
        HostReleaseLevel = static_cast<std::int16_t>(release);
        HX_exp_ResetElementState();
        EXPECT_EQ(HX_rec_AllocBuffer(capacity), 0);
        RECBUF.next = kHxRecordsStart;
        std::int16_t status = 0;
        HX_exp_WriteElement(h, release, status);
        next = RECBUF.next;
        return status;
    }
    void TearDown() override {
        HX_rec_FreeBuffer();
        RoundTrip::TearDown();
    }
};

// The dimension as records: its head record's length covers the whole
// dimension, the part records follow its seven payload words.
inline std::vector<rt::Record> dimensionRecords(const std::vector<rt::Record>& rs) {
    std::vector<rt::Record> out;
    for (const auto& r : rs) {
        if (r.kind() != 8 || r.cls() != 5 || r.words.size() < 8 || ((r.words[0] >> 16) & 0xFF) == 60) continue;
        rt::Record head;
        head.words.assign(r.words.begin(), r.words.begin() + 8);
        out.push_back(head);
        std::size_t at = 8;
        while (at < r.words.size()) {
            const std::size_t len = r.words[at] & 0xFFFF;
            if (len == 0 || at + len > r.words.size()) break;
            rt::Record part;
            part.at = at;
            part.words.assign(r.words.begin() + static_cast<std::ptrdiff_t>(at),
                              r.words.begin() + static_cast<std::ptrdiff_t>(at + len));
            out.push_back(part);
            at += len;
        }
        break;
    }
    return out;
}

// The head record: kind in the top byte, form in the next.
inline std::pair<int, int> headFormOf(const std::vector<rt::Record>& rs) {
    const auto d = dimensionRecords(rs);
    if (d.empty()) return {-1, -1};
    return {int(d[0].words[1] >> 24), int(d[0].words[1] >> 16 & 0xFF)};
}

}  // namespace writers
