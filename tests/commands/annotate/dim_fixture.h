// tests/commands/annotate/dim_fixture.h — a fresh work model on the headless
// display with dimension settings a test can read off: plain inch numbers
// with two decimals and their zeros, text height 2, overshoot 1, arrows, and
// the members of a dimension read back by slot.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "session/msg.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/tol.h"
#include "tests/display/fixture.h"

namespace dimtest {

inline float real(std::uint32_t w) { return std::bit_cast<float>(w); }
inline std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

struct Member {
    ElementHandle h;
    std::int16_t type = 0, subtype = 0;
    std::int16_t attr[kAttributeWords] = {};
    std::vector<float> reals;
};

inline void setField(DimTextField& f, const char* s) {
    f = DimBlankField();
    for (std::size_t i = 0; s[i] && i < f.size(); ++i) f[i] = s[i];
}

// The settings every test starts from.
inline void plainSettings() {
    ANN_dim_ResetState();
    ANN_dim_Reset();
    DimensionSettings& s = DIMSETTINGS;
    s.primaryUnit = 8;  // inches, no mark
    s.kind = 2;
    s.lengthPrecision = 2;
    s.lengthFormat = 0;
    s.anglePrecision = 2;
    s.angleFormat = 4;
    s.leadingZero = 1;
    s.trailingZero = 1;
    s.textHeight = 2.0f;
    s.overshootLength = 1.0f;
    s.flipTolerance = 0.5f;
    s.endCondition = 1;
    s.gapCode = 5;
    s.symbolSpacing = 0;
    s.symbols = DimBlankField();
}

class DimTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MS_ann_ResetMembers();
        MS_note_Reset();
        SES_msg_Reset();
        SES_msg_SetExitHook(nullptr);
        plainSettings();
    }
    void TearDown() override {
        ANN_dim_ResetState();
        ANN_dim_Reset();
        MS_ann_ResetMembers();
        MS_note_Reset();
        MS_tol_Reset();
        DisplayTest::TearDown();
    }

    ElementHandle build(std::int16_t style, const DimensionDefinition& d, Status expect = 0) {
        DimensionDefinition def = d;
        ElementHandle dim;
        Status st = -1;
        ANN_dim_Build(1, ANN_dim_KindToType(DIMSETTINGS.kind), style, def, dim, st);
        EXPECT_EQ(st, expect) << "style " << style;
        return dim;
    }

  public:
    static Member member_(const ElementHandle& h) { return member(h); }
  protected:
    static Member member(const ElementHandle& h) {
        Member m;
        m.h = h;
        std::int16_t len = 0, flag = 0;
        MS_elem_GetType(h, m.type, m.subtype, flag, len);
        MS_attr_GetAttributes(h, m.attr, len);
        std::vector<std::uint32_t> w(static_cast<std::size_t>(std::max<int>(len, 0)));
        if (len > 0) MS_elem_ReadData(h, len, 0, w.data());
        for (auto x : w) m.reals.push_back(real(x));
        return m;
    }

    // The dimension's members in list order (the value record first).
    static std::vector<Member> members(const ElementHandle& dim) {
        std::vector<Member> out;
        for (int i = 0; i < 64; ++i) {
            ElementHandle m[1];
            MS_memb_ReadMemberHandles(dim, 1, i, m);
            if (m[0].number == 0) break;
            out.push_back(member(m[0]));
        }
        return out;
    }

    // The member in slot i after collecting them again.
    static Member slot(const ElementHandle& dim, int i) {
        MS_ann_CollectMembers(dim);
        return member(DIMMEMBERS.slots[i]);
    }

    static std::vector<std::uint32_t> valueWords(const ElementHandle& dim) {
        const ElementHandle v = MS_ann_ValueMember(dim);
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(v, t, s, f, len);
        std::vector<std::uint32_t> w(static_cast<std::size_t>(std::max<int>(len, 0)));
        if (len > 0) MS_elem_ReadData(v, len, 0, w.data());
        return w;
    }

    // The characters of a note (8-bit).
    static std::string noteText(const ElementHandle& note) {
        std::uint8_t buf[2 * kNoteMaxChars + 2] = {};
        std::int16_t typesub[2] = {}, n = 0;
        Status st = 0;
        MS_note_GetTextInfo(3, note, typesub, nullptr, nullptr, n, buf, st);
        return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    }

    // Live elements of the work model.
    int live() const {
        int n = 0;
        for (std::uint16_t i = 1; i < CURMODEL.header.elementLimit; ++i) {
            std::int16_t t = 0, s = 0, f = 0, len = 0;
            MS_elem_GetType(ElementHandle{static_cast<std::uint16_t>(mainRow), i}, t, s, f, len);
            if (t != 0) ++n;
        }
        return n;
    }

    // Line ends {x0, y0, x1, y1} of five line reals.
    static std::vector<float> ends(const std::vector<float>& l) {
        return {l[2] * l[0] + l[3] * l[1], l[2] * l[1] - l[3] * l[0], l[2] * l[0] + l[4] * l[1],
                l[2] * l[1] - l[4] * l[0]};
    }
};

// The definition of a horizontal linear dimension from (0, 0) to (10, 0).
inline DimensionDefinition linear(float tx, float ty, float value = 10) {
    DimensionDefinition d;
    float w[kDefinitionWords] = {tx, ty, value, 0, 0, 10, 0, 0, 1, 0, 0, 0};
    std::memcpy(d.w, w, sizeof w);
    return d;
}

}  // namespace dimtest
