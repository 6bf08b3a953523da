// tests/commands/edit/appear_fixture.h — command 6 on the curve commands'
// headless fixture, in message section 6, with its state reset; helpers
// read the line style, width and colour words of stored elements.
#pragma once

#include "tests/commands/edit/curve_fixture.h"

#include "commands/edit/cmd.h"
#include "commands/edit/lstyle.h"
#include "commands/edit/ltype.h"
#include "display/colour.h"
#include "session/pick.h"
#include "store/attr.h"
#include "store/rec.h"
#include "store/sel.h"

namespace appeartest {

using namespace curvetest;

class AppearTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        EDT_ltype_Reset();
        EDT_lstyle_Reset();
        EDT_cmd_ResetF6();
        MS_sel_Reset();
        SES_pick_ClearCreated();
        InputMode = 0;
        std::int16_t old = 0;
        SES_msg_SelectSection(6, old);
    }
    void TearDown() override {
        InputMode = 0;
        MS_sel_Reset();
        CurveTest::TearDown();
    }
    // Attribute word w (3 line style, 5 colour) of h.
    static std::int16_t Word(const ElementHandle& h, int w) {
        std::int16_t rec[10] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes10(h, rec, len);
        return rec[w];
    }
    static std::int16_t Style(const ElementHandle& h) { return Word(h, 3); }
    static std::int16_t Colour(const ElementHandle& h) { return Word(h, 5); }
    static std::int16_t Width(const ElementHandle& h) {
        std::int16_t code = 0, index = 0, entry = 0;
        float value = 0;
        MS_elem_GetSizeValue(h, code, index, entry, value);
        return code;
    }
    // A committed element with the style, width code and colour words given.
    static ElementHandle StoreWith(std::int16_t type, std::int16_t subtype, std::vector<float> reals, std::int16_t style,
                                   std::int16_t width = 0, std::int16_t colour = 0) {
        std::int16_t spec[8] = {type, subtype, 1, style, width, colour, 0, 0};
        std::vector<std::uint32_t> raw(reals.size());
        for (std::size_t i = 0; i < reals.size(); ++i) raw[i] = std::bit_cast<std::uint32_t>(reals[i]);
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(raw.size()), raw.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    // A line along y = c from t0 to t1 ({nx, ny, c, t0, t1} = {0, 1, c, ...}).
    static ElementHandle Line(float c = 1, std::int16_t style = 0, std::int16_t width = 0, std::int16_t colour = 0) {
        return StoreWith(2, 0, {0, 1, c, -5, 5}, style, width, colour);
    }
    static ElementHandle Arc(std::int16_t style = 0) { return StoreWith(3, 0, {0, 0, 2, 0, 3.14159f}, style); }
    static ElementHandle Point(std::int16_t style = 0) { return StoreWith(1, 0, {1, 1}, style); }
    static std::int16_t Run(void (*fn)(std::int16_t&), const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        fn(status);
        return status;
    }
};

}  // namespace appeartest
